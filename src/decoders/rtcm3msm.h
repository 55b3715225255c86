#pragma once

// The Multiple Signal Messages MSM 1 to 7: RTCM 10403.3, section 3.5.16.

#include "decoders/glonasschannels.h"
#include "decoders/rtcm3epoch.h"
#include "support/bits.h"

/// The fields of one message, as transmitted. A field that its type lacks stays kAbsent or 0.
struct t_msmMessage {
    static constexpr int kMaxCells = 64;
    static constexpr int kAbsent = -(1 << 30); ///< also stands for a field's invalid value

    struct t_satellite {
        int position = 0;           ///< in the satellite mask, from 0
        int wholeMs = 0;            ///< of the rough range
        int extendedInfo = kAbsent; ///< GLONASS: the frequency channel + 7
        int fractionMs = 0;         ///< of the rough range [2^-10 ms]
        int roughRate = kAbsent;    ///< [m/s]
    };

    /// One signal of one satellite.
    struct t_cell {
        int satellite = 0; ///< index into `satellites`
        int signalId = 0;
        int fineRange = kAbsent;
        int finePhase = kAbsent;
        int lockTime = 0;
        int cnr = 0;
        int fineRate = kAbsent; ///< [0.1 mm/s]
    };

    t_obsMessageHeader header;
    int type = 0; ///< 1 to 7
    int numCells = 0;
    std::array<t_satellite, kMaxCells> satellites;
    std::array<t_cell, kMaxCells> cells;
};

/// Whether this is an MSM of one of rtcm3Systems().
bool isMsmMessage(int number);
/// None when the message is too short. One that claims more than 64 cells has none.
std::optional<t_msmMessage> readMsmMessage(t_byteSpan bytes);

/// Whether this is an MSM of NavIC, which is not decoded but may be the last of an epoch.
bool isNavicMessage(int number);
/// None when the message is too short.
std::optional<t_obsMessageHeader> readNavicHeader(t_byteSpan bytes);

/// Turns the MSM of one stream into observations.
class t_msmConverter {
public:
    void addToEpoch(const t_msmMessage& message, t_glonassChannels& channels,
                    t_epochAssembler& epoch);

private:
    t_lockMemory _coarseLocks; ///< DF402, 4 bits
    t_lockMemory _fineLocks;   ///< DF407, 10 bits
};
