#pragma once

#include "output/ruxoutf.h"
#include "output/tornrecord.h"

/// Writes SP3-c orbit files. Readers count on the header's satellites and interval, so every epoch
/// lists G01 to G32 and R01 to R24, and the epochs of a gap are written too.
class ruxSP3 : public ruxoutf {
public:
    explicit ruxSP3(const t_options& options) : ruxoutf(options, "EOF\n") {}

protected:
    std::string header(const ruxTime& firstEpoch) const override;
    std::string epochText(const ruxTime& time,
                          std::span<const t_productRecord> records) const override;
    std::size_t tornEpoch(std::string_view tail) const override { return tornSp3Epoch(tail); }
    std::optional<ruxTime> lastEpochOf(std::string_view tail) const override {
        return lastSp3Epoch(tail);
    }
};
