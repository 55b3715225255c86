/*
 * Supplies the clock format to ruxoutf, which calls these overrides to begin a file, to find where
 * a continued one ends and to write an epoch.
 */
#pragma once

#include "output/ruxoutf.h"
#include "output/tornrecord.h"

/// Writes satellite clocks as clock RINEX 3.00.
class ruxClockRinex : public ruxoutf {
public:
    // With no end line, only a torn record is ever cut off.
    explicit ruxClockRinex(const t_options& options) : ruxoutf(options, {}) {}

protected:
    std::string header(const ruxTime& firstEpoch) const override;
    std::string epochText(const ruxTime& time,
                          std::span<const t_productRecord> records) const override;
    std::size_t tornEpoch(std::string_view tail) const override { return tornClockRecord(tail); }
    std::optional<ruxTime> lastEpochOf(std::string_view tail) const override {
        return lastClockEpoch(tail);
    }
};
