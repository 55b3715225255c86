#pragma once

// The RTCM 3 ephemeris messages 1019 (GPS), 1020 (GLONASS) and 1045 (Galileo F/NAV).

#include "app/ruxtime.h"
#include "decoders/ephemerisrecords.h"
#include "support/bits.h"

#include <optional>
#include <string>

constexpr int kGpsEphemerisMessage = 1019;
constexpr int kGlonassEphemerisMessage = 1020;
constexpr int kGalileoEphemerisMessage = 1045;

/// Each decodes a message, from its number on; one that is too short gives nothing. The messages
/// do not tell their full date, which is taken to be the one nearest to `clock`.
std::optional<gpsephemeris> decodeGpsEphemeris(t_byteSpan message, const ruxTime& clock);
std::optional<glonassephemeris> decodeGlonassEphemeris(t_byteSpan message, const ruxTime& clock);
std::optional<galileoephemeris> decodeGalileoEphemeris(t_byteSpan message, const ruxTime& clock);

/// Each gives a whole frame. A value that is too large for its field keeps only its low bits.
std::string encodeEphemeris(const gpsephemeris& record);
std::string encodeEphemeris(const glonassephemeris& record);
std::string encodeEphemeris(const galileoephemeris& record);
