#pragma once

// One satellite's observations at one epoch, and how RINEX observation types address them.

#include "app/prn.h"
#include "app/ruxtime.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

enum class e_obsKind {
    code,     ///< C, pseudorange [m]
    phase,    ///< L [cycles]
    doppler,  ///< D [Hz]
    strength, ///< S [dB-Hz]
};

/// A record has room for one signal of each group. The numbers are part of the ZEBO format.
enum class e_bandGroup {
    l1 = 0,      ///< L1 C/A, GLONASS G1 C/A, Galileo E1 B and C
    l2Civil = 1, ///< L2C, GLONASS G2 C/A, BeiDou B1
    l1P = 2,     ///< L1 P(Y), GLONASS G1 P
    l2P = 3,     ///< L2 P(Y), GLONASS G2 P
    l5 = 4,      ///< L5, Galileo E5a
    l6 = 5,      ///< Galileo E6, QZSS LEX, BeiDou B3
    l7 = 6,      ///< Galileo E5b, BeiDou B2
    l8 = 7,      ///< Galileo E5(a+b)
    l1Saif = 8,  ///< QZSS L1-SAIF
    l1Civil = 9, ///< L1C of GPS and QZSS
};

constexpr int kNumObsKinds = 4;
constexpr int kNumObsSlots = 10 * kNumObsKinds;
constexpr int kNoObsSlot = -1;

constexpr int obsSlot(e_bandGroup group, e_obsKind kind) {
    return kNumObsKinds * static_cast<int>(group) + static_cast<int>(kind);
}

// The bits of t_obs::dataFlags2. All but the first mean that the receiver lost lock on a signal of
// that band since the epoch before.
constexpr std::uint32_t kCrossCorrelatedL2 = 1; ///< GPS L2 P(Y) is tracked without the code
constexpr std::uint32_t kLockLostL1 = 2;
constexpr std::uint32_t kLockLostL2 = 4; ///< also BeiDou B1
constexpr std::uint32_t kLockLostL5 = 8;
constexpr std::uint32_t kLockLostL6 = 16;
constexpr std::uint32_t kLockLostL7 = 32;
constexpr std::uint32_t kLockLostL8 = 64;
constexpr std::uint32_t kLockLostSaif = 512;

/// A RINEX observation type, resolved for one satellite system. Resolve a header's types once, and
/// read every record through them.
///
/// A type gives its own signal or nothing: "C5Q" does not read a value that was tracked as "5I".
/// Whatever their group holds is read by the types without an attribute, by those of version 2, by
/// "?2C" for the civil L2 signals, and by the attributes P, W and Y for the P(Y) code.
class t_obsType {
public:
    t_obsType(char satSys, std::string_view rnxType, double rnxVersion);

    /// kNoObsSlot for a type that no record can hold.
    int slot() const { return _slot; }
    /// Whether a value with this entry of t_obs::codeTypes is of this type.
    bool accepts(const char* codeType) const {
        return _attribute == kAnyAttribute || codeType == nullptr || codeType[1] == _attribute ||
               codeType[1] == kAnyAttribute;
    }

private:
    static constexpr char kAnyAttribute = ' ';

    int _slot = kNoObsSlot;
    char _attribute = kAnyAttribute;
};

/// One satellite's observations at one epoch. A plain value, which owns nothing.
struct t_obs {
    char staID[21] = {}; ///< zero-terminated; decoders leave it empty
    char satSys = 'G';   ///< as t_prn::system
    int satNum = 0;      ///< as t_prn::number
    int slotNum = 0;     ///< GLONASS frequency channel, -7 to +6; 0 for other systems
    int GPSWeek = 0;
    double GPSWeeks = 0.0; ///< seconds of the GPS week

    // Loss-of-lock counters; -1 is none. RTCM 2 gives the receiver's counter in every epoch. RTCM 3
    // gives a new count, 1 to 100, in an epoch with a loss of lock, and -1 in all others.
    int slipCntL1 = -1;
    int slipCntL2 = -1;
    int slipCntL5 = -1;

    // From RINEX files only: the phases' strength indicators and bit 0 of their lock indicators.
    int snrL1 = 0;
    int snrL2 = 0;
    int snrL5 = 0;
    bool slipL1 = false;
    bool slipL2 = false;
    bool slipL5 = false;

    std::array<double, kNumObsSlots> measValues = {}; ///< by obsSlot(); 0 is no value
    std::uint64_t dataFlags = 0;                      ///< RTCM 3 only: bit i, slot i was received
    std::uint32_t dataFlags2 = 0;                     ///< RTCM 3 only: kLockLostL1 and so on
    /// By slot, the signal's band and attribute as a static text such as "2W"; null when unknown.
    std::array<const char*, kNumObsSlots> codeTypes = {};

    t_prn prn() const { return {satSys, satNum}; }
    ruxTime time() const { return {GPSWeek, GPSWeeks}; }
    /// Cuts the id to the 20 characters that fit.
    void setStaID(std::string_view id);

    /// The value of a type, or 0.
    double measdata(const t_obsType& type) const {
        const int slot = type.slot();
        return slot != kNoObsSlot && type.accepts(codeTypes[slot]) ? measValues[slot] : 0.0;
    }
    /// Storing 0, or a type without a slot, changes nothing.
    void setMeasdata(const t_obsType& type, double value);

    // The same by name, for this record's system: set satSys first.
    double measdata(std::string_view rnxType, double rnxVersion) const {
        return measdata(t_obsType(satSys, rnxType, rnxVersion));
    }
    void setMeasdata(std::string_view rnxType, double rnxVersion, double value) {
        setMeasdata(t_obsType(satSys, rnxType, rnxVersion), value);
    }

    /// Whether any of the group's four slots holds a value.
    bool hasGroup(e_bandGroup group) const;
    /// The RINEX 3 type of a slot; its letter alone when the signal is unknown.
    std::string rnxStr(int iEntry) const;

    bool operator==(const t_obs&) const = default;
};
