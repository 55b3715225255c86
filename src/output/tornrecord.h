#pragma once

// A kill or a power cut can end a file inside its last record, which would then swallow the start
// of what the next run appends. Given the last bytes of a file, each function here says how many of
// them belong to such a record: none when the file is sound, or is not of the expected kind.

#include "app/ruxtime.h"

#include <cstddef>
#include <optional>
#include <string_view>

struct t_rnxObsHeader;

std::size_t tornRnxEpoch(std::string_view tail, const t_rnxObsHeader& header);
/// `system` is that of a version 2 file; version 3 names it in each record.
std::size_t tornNavRecord(std::string_view tail, char system);
std::size_t tornSp3Epoch(std::string_view tail);
std::size_t tornClockRecord(std::string_view tail);

/// The time of the last epoch of observations in a file's whole records, which a writer that
/// continues the file must go beyond; none when the tail holds no epoch behind the header.
std::optional<ruxTime> lastRnxEpoch(std::string_view tail, const t_rnxObsHeader& header);
/// Likewise of an SP3 file, by its lines "*  yyyy mm dd hh mm ss.ssssssss".
std::optional<ruxTime> lastSp3Epoch(std::string_view tail);
/// Likewise of a clock RINEX file, by its records "AS G05  yyyy mm dd hh mm ss.ssssss ...".
std::optional<ruxTime> lastClockEpoch(std::string_view tail);
