#pragma once

// The ZEBO stream format: frames that carry little-endian memory images of observation records or
// of a GPS ephemeris.
//
//   epoch:      0x02, 0, 12 unused bytes, the count (4), 4 unused, count x 736, CRC (4), 1 unused
//   ephemeris:  0x02, 1, 4 unused bytes, 192, CRC (4), 1 unused

#include "decoders/ephemerisrecords.h"
#include "decoders/observation.h"
#include "support/bits.h"

#include <vector>

/// CRC-16/KERMIT.
std::uint16_t cal_crc(t_byteSpan bytes);

/// Reads a ZEBO stream in blocks of any size, and skips damaged frames and impossible records.
class t_zeboParser {
public:
    /// Appends the records of the frames that the block completes.
    void parse(t_byteSpan block, std::vector<t_obs>& observations,
               std::vector<gpsephemeris>& ephemerides);

private:
    std::vector<std::uint8_t> _buffer; ///< the start of an incomplete frame
};
