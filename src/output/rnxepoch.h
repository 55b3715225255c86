#pragma once

// One epoch of a RINEX observation file, and the columns in which its records stand.

#include "app/prn.h"
#include "app/ruxtime.h"

#include <cstdint>
#include <vector>

/// One observation field.
struct t_rnxValue {
    double value = 0.0;   ///< 0 where the file has none
    std::uint8_t lli = 0; ///< loss-of-lock indicator, 0 where blank
    std::uint8_t snr = 0; ///< signal-strength indicator, 0 where blank

    /// The bit of `lli` that says that lock was lost since the last observation.
    static constexpr std::uint8_t kLockLost = 1;

    bool lostLock() const { return (lli & kLockLost) != 0; }
    bool operator==(const t_rnxValue&) const = default;
};

struct t_rnxSat {
    t_prn prn;                   ///< any capital letter, and a number of 0 to 99
    std::vector<t_rnxValue> obs; ///< one for each observation type of the satellite's system

    bool operator==(const t_rnxSat&) const = default;
};

struct t_rnxEpo {
    ruxTime tt;
    std::vector<t_rnxSat> rnxSat; ///< in file order

    bool operator==(const t_rnxEpo&) const = default;
};

/// Columns, counted from 0.
namespace rnx {

constexpr std::size_t kValueWidth = 14;
constexpr std::size_t kFieldWidth = kValueWidth + 2;
constexpr std::size_t kPrnWidth = 3;
constexpr std::size_t kCountWidth = 3;
constexpr std::size_t kFlagColumnV2 = 28;
constexpr std::size_t kFlagColumnV3 = 31;
constexpr std::size_t kSatListColumnV2 = 32;
constexpr std::size_t kSatsPerLineV2 = 12;
constexpr std::size_t kFieldsPerLineV2 = 5;

} // namespace rnx

/// How a value that is missing is written.
enum class e_rnxMissing { blank, zero };

/// Appends the records of an epoch with the flag 0. A value too wide for its field counts as
/// missing.
void appendRnxEpoch(std::string& out, const t_rnxEpo& epoch, double version, e_rnxMissing missing);

/// Appends the line of an event without a time that announces `numLines` header lines.
void appendRnxHeaderEvent(std::string& out, std::size_t numLines, double version);
