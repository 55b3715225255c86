#pragma once

// The observation messages 1001-1004 (GPS, SBAS) and 1009-1012 (GLONASS): RTCM 10403.3, sections
// 3.5.1 and 3.5.4.

#include "decoders/glonasschannels.h"
#include "decoders/rtcm3epoch.h"
#include "support/bits.h"

/// The fields of one message, as transmitted.
struct t_legacyMessage {
    static constexpr int kMaxSatellites = 31;

    struct t_band {
        int codeIndicator = 0;
        int rangeMinusL1Range = 0; ///< [0.02 m]
        int phaseMinusL1Range = 0; ///< [0.5 mm]
        int lockTime = 0;
        int cnr = 0; ///< [0.25 dB-Hz]
    };

    struct t_satellite {
        int id = 0;
        int channel = 0;   ///< GLONASS only
        int l1Range = 0;   ///< [0.02 m], less the ambiguity
        int ambiguity = 0; ///< in light-milliseconds, for GLONASS in twos
        std::array<t_band, 2> bands;
    };

    t_obsMessageHeader header;
    int numBands = 1;
    int numSatellites = 0;
    std::array<t_satellite, kMaxSatellites> satellites;
};

bool isLegacyObsMessage(int number);
/// None when the message is too short.
std::optional<t_legacyMessage> readLegacyMessage(t_byteSpan bytes);

/// Turns the legacy messages of one stream into observations.
class t_legacyConverter {
public:
    void addToEpoch(const t_legacyMessage& message, t_glonassChannels& channels,
                    t_epochAssembler& epoch);

private:
    t_lockMemory _locks;
};
