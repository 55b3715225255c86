#pragma once

#include "corrections/ruxephuser.h"
#include "decoders/GPSDecoder.h"
#include "decoders/rtcm2corrections.h"
#include "decoders/rtcm2obs.h"

/// The decoder of one RTCM 2 stream. It follows the ephemerides of all other streams, which it
/// needs to turn corrections into observations.
class RTCM2Decoder : public ruxEphUser, public GPSDecoder {
public:
    /// `staID` names the stream in what is said about its records.
    explicit RTCM2Decoder(const QByteArray& staID = {}) : ruxEphUser(true), _staID(staID) {}

    /// kDecoded when the block completed an epoch. `errmsg` names the missing ephemerides.
    int Decode(std::string_view block, std::vector<std::string>& errmsg) override;

    /// The station's L1 phase centre, from messages 3 and 22.
    std::optional<Vector3> getStaCrd() const;

private:
    // The first two give true when the message completed an epoch.
    bool takeObservations(const rtcm2::RTCM2packet& packet, const ruxTime& now);
    bool takeCorrections(const rtcm2::RTCM2packet& packet, const ruxTime& now,
                         std::vector<std::string>& errmsg);
    void takeStationMessage(const rtcm2::RTCM2packet& packet);

    const QByteArray _staID;
    rtcm2::t_framer _framer;
    rtcm2::RTCM2_Obs _observations;
    rtcm2::RTCM2_2021 _corrections;
    std::optional<Vector3> _position;
    Vector3 _positionOffset = Vector3::Zero();
};
