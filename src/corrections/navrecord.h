#pragma once

// The layout of a RINEX navigation record: satellite and epoch, then numbers of 19 columns, three
// on the first line and four on each further one.

#include "app/prn.h"
#include "app/ruxtime.h"
#include "support/outputfile.h"

#include <optional>
#include <span>
#include <string>

struct t_navRecordStart {
    t_prn prn;
    ruxTime epoch; ///< as it stands in the record: UTC for GLONASS
};

/// Whether a number is finite and small enough for its columns.
bool fitsNavField(double value);

/// The record with these numbers. A null one is left blank, like the rest of the last line.
std::string navRecordText(const t_navRecordStart& start, double version,
                          std::span<const double* const> fields);

/// Reads as many numbers as there are fields. The first `numRequired` must be there; a later one
/// that is missing leaves its field alone.
std::optional<t_navRecordStart> readNavRecord(char system, double version,
                                              std::span<const std::string> lines,
                                              std::span<double* const> fields,
                                              std::size_t numRequired);

/// RINEX holds integers as real numbers. This truncates one, and gives 0 for what is no int.
int navInteger(double value);

/// The order of a navigation file that takes each record once: a record's key is its satellite,
/// its time of clock and its first number after the first line, the issue of data of a Kepler
/// record, since an upload may bring new data for the same time. The whole file is read for the
/// keys it holds when it is continued. The records skipped are told to `notice`.
t_recordOrder navFileOrder(t_reporter notice);
