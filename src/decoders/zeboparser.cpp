/*
 * Cuts a byte stream into frames and turns the intact ones into observations and ephemerides.
 * parse appends each block to a buffer, lets frameSize tell how long the frame at the front is,
 * and hands complete frames to readFrame. That checks the CRC before it reads a record, then
 * passes the images to readObservation or readEphemeris, which drop those with an impossible
 * satellite or time. An unfinished frame stays in the buffer for the next call, so a parser serves
 * one stream, with its blocks in order.
 */
#include "decoders/zeboparser.h"

#include "app/ruxconst.h"
#include "decoders/rtcm3signals.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

constexpr std::uint8_t kSyncByte = 0x02;
constexpr std::uint8_t kEpochFrame = 0;
constexpr std::uint8_t kEphemerisFrame = 1;
// 0x1021 with its bits reversed, since cal_crc works from the lowest bit up.
constexpr std::uint16_t kCrcPolynomial = 0x8408;

// Offsets and sizes in bytes.
constexpr std::size_t kTypeOffset = 1;
constexpr std::size_t kEphemerisOffset = 6;
constexpr std::size_t kEphemerisSize = 192;
constexpr std::size_t kCountOffset = 14;
constexpr std::size_t kRecordsOffset = 22;
constexpr std::size_t kRecordSize = 736;
constexpr std::size_t kTrailerSize = 5;

// Also bounds the buffer: a chance sync byte followed by a huge count would otherwise keep parse
// waiting for that many bytes. The longest frame has 22 + 256 * 736 + 5 = 188443 bytes.
constexpr std::uint32_t kMaxRecords = 256;
constexpr int kLastWeek = 9999;
constexpr int kSbasPrnOffset = 100;

/// Reads the fields of a memory image one after the other. The caller has checked its size.
class t_imageReader {
public:
    t_imageReader(t_byteSpan image, std::size_t offset) : _rest(image.subspan(offset)) {}

    /// Fills each field from as many bytes as its type has.
    template <typename... Fields>
    void read(Fields&... fields) {
        (assign(fields, take(sizeof fields)), ...);
    }
    void skip(std::size_t size) { _rest = _rest.subspan(size); }

private:
    // Takes the lowest byte first whatever the byte order of the host: 0x34, 0x12 gives 0x1234.
    // More than eight bytes would not fit the value.
    std::uint64_t take(std::size_t size) {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            value |= std::uint64_t{_rest[i]} << (8 * i);
        }
        skip(size);
        return value;
    }
    static void assign(double& field, std::uint64_t bits) { field = std::bit_cast<double>(bits); }
    template <std::integral Field>
    static void assign(Field& field, std::uint64_t bits) {
        // Cutting to the width of the field restores the sign: two bytes 0xFF give -1 in a signed
        // 16-bit field.
        field = static_cast<Field>(bits);
    }

    t_byteSpan _rest;
};

std::uint32_t wordAt(t_byteSpan frame, std::size_t offset) {
    std::uint32_t word = 0;
    t_imageReader(frame, offset).read(word);
    return word;
}

// Seconds that are NaN fail the comparisons and so are refused too.
bool isPossibleTime(int week, double secondsOfWeek) {
    return week > 0 && week <= kLastWeek && secondsOfWeek >= 0 && secondsOfWeek < kSecondsPerWeek;
}

// The station id is the stream's to give, and the image ends with addresses of the sender's memory.
std::optional<t_obs> readObservation(t_byteSpan image) {
    t_obs obs;
    t_imageReader fields(image, sizeof obs.staID);
    fields.read(obs.satSys);
    fields.skip(2);
    fields.read(obs.satNum, obs.slotNum, obs.GPSWeek);
    fields.skip(4);
    fields.read(obs.GPSWeeks, obs.slipCntL1, obs.slipCntL2, obs.slipCntL5, obs.snrL1, obs.snrL2,
                obs.snrL5, obs.slipL1, obs.slipL2, obs.slipL5);
    fields.skip(5);
    for (double& value : obs.measValues) {
        fields.read(value);
        // A measurement that is not finite becomes zero and the record stays, whereas one such
        // value makes readEphemeris refuse the whole ephemeris.
        value = std::isfinite(value) ? value : 0.0;
    }
    fields.read(obs.dataFlags, obs.dataFlags2);
    if (!rtcm3SatelliteIndex(obs.prn()) || !isPossibleTime(obs.GPSWeek, obs.GPSWeeks)) {
        return std::nullopt;
    }
    return obs;
}

std::optional<gpsephemeris> readEphemeris(t_byteSpan frame) {
    gpsephemeris eph;
    t_keplerElements& k = eph.kepler;
    t_imageReader fields(frame, kEphemerisOffset);
    fields.read(eph.flags, eph.satellite, eph.IODE, eph.URAindex, eph.SVhealth, eph.GPSweek,
                eph.IODC, eph.TOW, eph.TOC, eph.TOE);
    bool finite = true;
    for (double* value :
         {&k.af0, &k.af1, &k.af2, &k.Crs, &k.deltaN, &k.M0, &k.Cuc, &k.e, &k.Cus, &k.sqrtA, &k.Cic,
          &k.OMEGA0, &k.Cis, &k.i0, &k.Crc, &k.omega, &k.OMEGADOT, &k.IDOT, &eph.TGD}) {
        fields.read(*value);
        finite = finite && std::isfinite(*value);
    }
    // Numbers above 100 are SBAS satellites: 120 becomes S20, while 5 becomes G5.
    const t_prn prn = eph.satellite > kSbasPrnOffset ? t_prn{'S', eph.satellite - kSbasPrnOffset}
                                                     : t_prn{'G', eph.satellite};
    if (!finite || !rtcm3SatelliteIndex(prn) || !isPossibleTime(eph.GPSweek, eph.TOC) ||
        !isPossibleTime(eph.GPSweek, eph.TOE)) {
        return std::nullopt;
    }
    return eph;
}

/// The size of the frame that begins with this sync byte, as far as the bytes so far tell; none
/// when it is no frame.
std::optional<std::size_t> frameSize(t_byteSpan bytes) {
    // Asking for two bytes makes parse wait when a block ends right after a sync byte.
    if (bytes.size() <= kTypeOffset) {
        return kTypeOffset + 1;
    }
    if (bytes[kTypeOffset] == kEphemerisFrame) {
        return kEphemerisOffset + kEphemerisSize + kTrailerSize;
    }
    if (bytes[kTypeOffset] != kEpochFrame) {
        return std::nullopt;
    }
    // Until the count has arrived 0 stands in for it. The result, 27, is more than the 21 bytes at
    // hand at most, so parse waits and asks again.
    const std::uint32_t count = bytes.size() < kRecordsOffset ? 0 : wordAt(bytes, kCountOffset);
    if (count > kMaxRecords) {
        return std::nullopt;
    }
    return kRecordsOffset + count * kRecordSize + kTrailerSize;
}

void readFrame(t_byteSpan frame, std::vector<t_obs>& observations,
               std::vector<gpsephemeris>& ephemerides) {
    const std::size_t crcOffset = frame.size() - kTrailerSize;
    // The CRC covers everything from the sync byte to the trailer. It is stored in four bytes, of
    // which the upper two must be zero to match.
    if (wordAt(frame, crcOffset) != cal_crc(frame.first(crcOffset))) {
        return;
    }
    if (frame[kTypeOffset] == kEphemerisFrame) {
        if (const std::optional<gpsephemeris> eph = readEphemeris(frame)) {
            ephemerides.push_back(*eph);
        }
        return;
    }
    // Two records start at 22 and 758 and end at the CRC at 1494; with a count of 0 the loop does
    // not run. Each record is judged alone, so a refused one does not cost the others.
    for (std::size_t offset = kRecordsOffset; offset < crcOffset; offset += kRecordSize) {
        if (const std::optional<t_obs> obs = readObservation(frame.subspan(offset, kRecordSize))) {
            observations.push_back(*obs);
        }
    }
}

} // namespace

// Starts from 0 and inverts nothing at the end: no bytes give 0, the single byte 0x01 gives
// 0x1189.
std::uint16_t cal_crc(t_byteSpan bytes) {
    unsigned crc = 0;
    for (const std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = crc >> 1 ^ ((crc & 1) != 0 ? kCrcPolynomial : 0);
        }
    }
    return static_cast<std::uint16_t>(crc);
}

void t_zeboParser::parse(t_byteSpan block, std::vector<t_obs>& observations,
                         std::vector<gpsephemeris>& ephemerides) {
    _buffer.insert(_buffer.end(), block.begin(), block.end());
    t_byteSpan rest = _buffer;
    while (!rest.empty()) {
        const auto size = rest.front() == kSyncByte ? frameSize(rest) : std::nullopt;
        // An empty size compares as less than any number, so a position where no frame begins does
        // not end the loop but is passed by one byte below.
        if (size > rest.size()) {
            break;
        }
        if (size) {
            readFrame(rest.first(*size), observations, ephemerides);
        }
        rest = rest.subspan(size.value_or(1));
    }
    // rest is a view into the buffer, so the buffer must not change before this line and rest must
    // not be used after it.
    _buffer.erase(_buffer.begin(), _buffer.end() - std::ssize(rest));
}
