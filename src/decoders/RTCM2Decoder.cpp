/*
 * Cuts received bytes into RTCM 2 packets and sorts them by message type into observations,
 * corrections and station data. Corrections become observations only with a station position,
 * built from messages 3 and 22, and with the ephemerides of the inherited store. The results are
 * appended to the lists of the base class.
 */
#include "decoders/RTCM2Decoder.h"

#include "app/ruxapp.h"
#include "app/ruxutils.h"
#include "decoders/glonasschannels.h"
#include "decoders/rtcm2station.h"

int RTCM2Decoder::Decode(std::string_view block, std::vector<std::string>& errmsg) {
    errmsg.clear();
    const ruxTime now = currentGPSTime();
    bool decoded = false;
    _framer.append(asBytes(block));
    while (const std::optional<rtcm2::RTCM2packet> packet = _framer.getPacket()) {
        msgTypes.push_back(packet->msgType);
        switch (packet->msgType) {
        case 18:
        case 19:
            // `|=` evaluates its right side even when `decoded` is already true, so later packets
            // of the block are still processed.
            decoded |= takeObservations(*packet, now);
            break;
        case 20:
        case 21:
            decoded |= takeCorrections(*packet, now, errmsg);
            break;
        default:
            takeStationMessage(*packet);
        }
    }
    return decoded ? kDecoded : kNothingDecoded;
}

std::optional<Vector3> RTCM2Decoder::getStaCrd() const {
    if (!_position) {
        return std::nullopt;
    }
    return *_position + _positionOffset;
}

bool RTCM2Decoder::takeObservations(const rtcm2::RTCM2packet& packet, const ruxTime& now) {
    // The list may already hold observations of earlier packets, and only the new ones get a
    // channel here. With 12 held and 8 added, the loop visits indexes 12 to 19.
    const std::size_t first = decodedObs.size();
    if (!_observations.extract(packet, now, decodedObs)) {
        return false;
    }
    // RTCM 2 does not tell the frequency channels, but other streams may have.
    t_glonassChannels channels;
    ruxApp::instance()->getGlonassSlotNums(channels.table);
    for (t_obs& obs : std::span(decodedObs).subspan(first)) {
        if (obs.satSys == 'R') {
            obs.slotNum = channels.channel(obs.satNum).value_or(0);
        }
    }
    return true;
}

bool RTCM2Decoder::takeCorrections(const rtcm2::RTCM2packet& packet, const ruxTime& now,
                                   std::vector<std::string>& errmsg) {
    if (!_corrections.extract(packet)) {
        return false;
    }
    // Until the station position is known, a completed set of corrections adds no observations but
    // still counts as decoded.
    if (const std::optional<Vector3> station = getStaCrd()) {
        // The lock spans the whole translation, since a slot may put a new ephemeris into _eph
        // from another thread.
        const std::scoped_lock lock(_mutex);
        _corrections.translateCorr2Obs(*station, _eph, now, decodedObs, errmsg);
    }
    return true;
}

void RTCM2Decoder::takeStationMessage(const rtcm2::RTCM2packet& packet) {
    switch (packet.msgType) {
    case 3:
        _position = rtcm2::readStationPosition(packet);
        if (const std::optional<Vector3> xyz = getStaCrd()) {
            antennaPositions.push_back({.X = xyz->x(),
                                        .Y = xyz->y(),
                                        .Z = xyz->z(),
                                        .refPoint = t_antInfo::APC,
                                        .msgNumber = packet.msgType});
        }
        break;
    case 22:
        // A message that yields no offset leaves the previous one in force. getStaCrd() adds the
        // offset at each call, so it also counts when it arrives before message 3: X = 100 with an
        // offset of 0.5 gives 100.5.
        _positionOffset = rtcm2::readPositionOffset(packet).value_or(_positionOffset);
        break;
    case 23:
        if (std::optional<std::string> descriptor = rtcm2::readAntennaType(packet)) {
            antennaDescriptors.push_back(std::move(*descriptor));
        } else if (packet.nDataWords() == 0) {
            ruxApp::instance()->slotMessage(_staID + ": RTCM 2 message 23 without data words",
                                            true);
        }
        break;
    case 24:
        if (const std::optional<t_antInfo> antenna = rtcm2::readReferencePoint(packet)) {
            antennaPositions.push_back(*antenna);
        }
        break;
    default:
        break;
    }
}
