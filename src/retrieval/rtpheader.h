#pragma once

// The fixed header of RFC 3550, which NTRIP version 2 puts before every datagram.

#include <QByteArray>
#include <QtEndian>

#include <cstdint>

constexpr int kRtpHeaderSize = 12;

enum class e_rtpPayload : char { data = 96, request = 97 };

/// Version 2, with sequence number and time stamp 0, and the session as the source identifier.
inline QByteArray rtpHeader(e_rtpPayload payload, std::uint32_t session) {
    QByteArray header(kRtpHeaderSize, '\0');
    header[0] = '\x80';
    header[1] = static_cast<char>(payload);
    qToBigEndian(session, header.data() + 8);
    return header;
}
