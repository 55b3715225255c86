#pragma once

#include "output/rnxepoch.h"
#include "output/rnxobsheader.h"
#include "support/lines.h"

#include <stdexcept>

/// Why a RINEX observation file cannot be read. The text names the file, and the line if any.
class t_rnxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The time of an epoch line, from year, month, day, hour, minute and seconds; unset when they are
/// no time. A year of two digits is one of version 2.
ruxTime parseRnxTime(std::string_view text, bool twoDigitYear);

/// Reads a RINEX observation file of version 2, 3 or 4 epoch by epoch, in constant memory.
/// t_rnxObsOutput writes one.
class t_rnxObsFile {
public:
    /// Expands environment variables in the name and reads the header. Where that gives no interval
    /// or start time, they are taken from the first epochs. Throws t_rnxError.
    explicit t_rnxObsFile(QString fileName);

    /// The next epoch, which the next call overwrites; null at the end. Throws t_rnxError.
    t_rnxEpo* nextEpoch();

    /// Event records among the epochs change the header, its observation types included.
    const t_rnxObsHeader& header() const { return _header; }
    /// Counts those events, for whoever has resolved the observation types.
    int headerRevision() const { return _headerRevision; }
    const QString& fileName() const { return _lines.path(); }
    /// Whether the file ended inside an epoch, which was then dropped.
    bool wasCutShort() const { return _cutShort; }

private:
    struct t_asItStands {};
    t_rnxObsFile(const QString& path, t_asItStands);

    void completeHeader();
    void readEvent(int numLines);
    bool readEpochV2(std::string_view epochLine);
    bool readEpochV3();
    bool readFields(std::string_view text, std::span<t_rnxValue> values) const;
    void applyScaleFactors();
    void flagPowerFailure();
    t_prn parsePrn(std::string_view text) const;
    std::optional<std::string_view> nextLine();
    [[noreturn]] void fail(const std::string& reason) const;

    t_lineReader _lines;
    t_rnxObsHeader _header;
    int _headerRevision = 0;
    t_rnxEpo _currEpo;
    bool _cutShort = false;
};
