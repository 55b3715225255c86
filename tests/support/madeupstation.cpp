/*
 * Simulates what a receiver at a fixed place would measure, and the streams that would bring it.
 * The constructor builds an ephemeris for each satellite of the chosen systems and keeps those
 * above the elevation mask; everything else is computed from that fixed set and a time. Errors of
 * orbit and clock come from one function, which both the observations and the corrections use, so
 * that applying the corrections brings a user back to the simulated truth. The byte streams are
 * made by encoding the same values as RTCM 3 frames and wrapping them in raw file blocks.
 */
#include "tests/support/madeupstation.h"

#include "app/geodesy.h"
#include "app/leapseconds.h"
#include "app/ruxconst.h"
#include "corrections/corrlines.h"
#include "corrections/ssrstream.h"
#include "decoders/rtcm3ephemeris.h"
#include "decoders/rtcm3epoch.h"
#include "decoders/rtcm3frame.h"
#include "ppp/observationmodel.h"
#include "ppp/ruxtides.h"
#include "tests/support/rtcm3encoder.h"
#include "tests/support/rtnettext.h"
#include "tests/support/testdata.h"

#include <cmath>
#include <random>

namespace {

constexpr double kTurn = 2.0 * std::numbers::pi;
constexpr double kMaskRad = 12.0 * kRadPerDeg;
constexpr double kReceiverClockSec = 2e-5;
constexpr double kGalileoOffsetSec = 3e-8;
constexpr double kWetZenithDelay = 0.04; ///< beyond the standard atmosphere's [m]
constexpr double kIonoZenithDelay = 3.0; ///< on L1 [m]
constexpr double kMaxCodeNoise = 0.15;   ///< [m]
constexpr double kMaxPhaseNoise = 0.001; ///< [m]
constexpr int kEphemerisStepSec = 3600;
constexpr int kGlonassStepSec = 900;
constexpr int kStationFramesStepSec = 10;

struct t_constellation {
    char system;
    int planes;
    int perPlane;
    double radius; ///< [m]
    double inclinationDeg;
    const char* firstSignal;
    const char* secondSignal;
};

constexpr t_constellation kConstellations[] = {
    {'G', 6, 5, 26560e3, 55.0, "1C", "2W"},
    {'R', 3, 8, 25510e3, 64.8, "1C", "2P"},
    {'E', 3, 8, 29600e3, 56.0, "1C", "5Q"},
};

const t_constellation& constellationOf(char system) {
    // The system must be one of the table; for another, find() gives the end, which must not be
    // dereferenced.
    return *std::ranges::find(kConstellations, system, &t_constellation::system);
}

/// A value between -1 and 1 that is the satellite's own.
double quirk(t_prn prn, int which) {
    // A sine of the satellite and `which` looks random but needs no stored state, so that every
    // caller gets the same value. `which` must differ for each use, or two errors of a satellite
    // would be equal.
    return std::sin(prn.system + 12.9 * prn.number * which);
}

/// The message inside a frame. Ephemerides go through one, so that they have its resolution.
t_byteSpan messageOf(const std::string& frame) {
    return asBytes(frame).subspan(kRtcm3HeaderBytes,
                                  frame.size() - kRtcm3HeaderBytes - kRtcm3CrcBytes);
}

/// The sky is the same at every `toe`.
t_keplerElements elementsOf(t_prn prn, int toe) {
    const t_constellation& sky = constellationOf(prn.system);
    const int plane = (prn.number - 1) / sky.perPlane;
    // In turns. Satellites of a plane stand 1 / perPlane apart, and each plane is shifted by a
    // fraction of that gap. G07 is in plane 1, so it gets (7 + 1/6) / 5 = 1.433 turns, which
    // remainder() below brings to 0.433.
    const double anomaly = (prn.number + static_cast<double>(plane) / sky.planes) / sky.perPlane;
    // The broadcast orbit model takes the Earth's turn up to toe off the node, so adding it here
    // cancels it. The system's letter, taken as radians, turns the constellations against each
    // other.
    const double node = kTurn * plane / sky.planes + prn.system + t_CST::omega * toe;
    return {.af0 = 1e-4 * quirk(prn, 1),
            .af1 = 5e-12 * quirk(prn, 2),
            .M0 = std::remainder(kTurn * anomaly, kTurn),
            .e = 0.003,
            .sqrtA = std::sqrt(sky.radius),
            .OMEGA0 = std::remainder(node, kTurn),
            .i0 = sky.inclinationDeg * kRadPerDeg,
            .OMEGADOT = -8e-9};
}

t_ephPtr glonassEphemeris(t_prn prn, const t_eph& orbit, const ruxTime& start) {
    // From GPS time to UTC by the leap seconds, then to Moscow time, in which GLONASS counts its
    // day.
    const ruxTime moscow = start + (kMoscowMinusUtcSec - leapSecondsOnDateOf(start));
    // The record must refer to a whole quarter of an hour of Moscow time. A start at 10:00:00 GPS
    // time in 2024 is 12:59:42 in Moscow, so sinceTb is 882 s and tb is 45900 s, which is 12:45.
    const double sinceTb = std::fmod(moscow.daysec(), kGlonassStepSec);
    const auto tb = static_cast<int>(std::lround(moscow.daysec() - sinceTb));
    // The state is taken at tb, not at the start, since the record's position and velocity hold
    // for tb.
    const t_satState state = orbit.position(start - sinceTb).value();
    const Vector3 km = state.position / 1000.0;
    const Vector3 kmPerSec = state.velocity / 1000.0;
    // The frequency numbers run from -7 to 6: satellite 1 gets -6, 13 gets 6 and 14 gets -7. The
    // clock goes in with its sign reversed, as tau has it.
    const glonassephemeris record = {.almanacNumber = prn.number,
                                     .frequencyNumber = prn.number % 14 - 7,
                                     .tb = tb,
                                     .tk = tb,
                                     .tau = -state.clock,
                                     .xPos = km.x(),
                                     .xVel = kmPerSec.x(),
                                     .yPos = km.y(),
                                     .yVel = kmPerSec.y(),
                                     .zPos = km.z(),
                                     .zVel = kmPerSec.z()};
    return std::make_shared<t_ephGlo>(
        decodeGlonassEphemeris(messageOf(encodeEphemeris(record)), start).value(), start);
}

t_ephPtr ephemerisOf(t_prn prn, const ruxTime& start) {
    // The integer division rounds down to the full hour: 297000 s gives 82 * 3600 = 295200 s. The
    // ephemeris is thus less than an hour old at the start.
    const int toe = static_cast<int>(start.gpssec()) / kEphemerisStepSec * kEphemerisStepSec;
    const t_keplerElements kepler = elementsOf(prn, toe);
    const int iod = 40 + prn.number;
    if (prn.system == 'E') {
        const std::string frame = encodeEphemeris(galileoephemeris{.satellite = prn.number,
                                                                   .IODnav = iod,
                                                                   .TOC = toe,
                                                                   .TOE = toe,
                                                                   .kepler = kepler,
                                                                   .week = start.gpsw()});
        return std::make_shared<t_ephGal>(decodeGalileoEphemeris(messageOf(frame), start).value(),
                                          start);
    }
    // GLONASS satellites pass through here too: their Kepler orbit is put into a GPS record only
    // to compute the state that their own record is made of.
    const std::string frame = encodeEphemeris(gpsephemeris{.satellite = prn.number,
                                                           .IODE = iod,
                                                           .GPSweek = start.gpsw(),
                                                           .IODC = iod,
                                                           .TOC = toe,
                                                           .TOE = toe,
                                                           .kepler = kepler});
    const auto orbit =
        std::make_shared<t_ephGPS>(decodeGpsEphemeris(messageOf(frame), start).value(), start);
    return prn.system == 'R' ? glonassEphemeris(prn, *orbit, start) : orbit;
}

/// What is wrong with a satellite's broadcast values.
ClockOrbit::t_satellite correctionOf(const t_eph& eph) {
    // Galileo gets no error at all, so that its broadcast values are already the true ones and it
    // can do without corrections.
    const t_prn prn = eph.prn();
    if (prn.system == 'E') {
        return {};
    }
    return {.ID = prn.number,
            .IOD = eph.IOD(),
            .deltaRadial = 0.5 * quirk(prn, 3),
            .deltaAlongTrack = 2.0 * quirk(prn, 4),
            .deltaCrossTrack = quirk(prn, 5),
            .deltaClockC0 = quirk(prn, 6)};
}

/// The true satellite whose signal reaches the receiver at a GPS time, in the frame of that time.
t_satState sender(const t_eph& eph, const Vector3& receiver, const ruxTime& reception) {
    const ClockOrbit::t_satellite error = correctionOf(eph);
    const Vector3 rao(error.deltaRadial, error.deltaAlongTrack, error.deltaCrossTrack);
    t_satState state;
    double travelTime = 0.0;
    // The travel time depends on the satellite's place and the place on the travel time. The first
    // pass assumes no travel and is off by hundreds of metres; that is only about a microsecond of
    // travel, so the second is off by millimetres, and the others remove the rest.
    for (int i = 0; i < 4; ++i) {
        state = eph.position(reception - travelTime).value();
        // The error is taken off in the frame of the emission, where position and velocity belong
        // together. Only then is the result turned by the Earth's rotation during the travel, into
        // the frame of the reception.
        state.position = Eigen::AngleAxisd(-t_CST::omega * travelTime, Vector3::UnitZ()) *
                         (state.position - RSW_to_XYZ(state.position, state.velocity, rao));
        travelTime = (state.position - receiver).norm() / t_CST::c;
    }
    // The correction is in metres and the clock in seconds. It is added here, while the orbit's is
    // subtracted above; a user of the corrections must keep both signs.
    state.clock += error.deltaClockC0 / t_CST::c;
    return state;
}

/// In cycles, running on from the start without a jump.
double windUp(const t_eph& eph, const ruxTime& start, const ruxTime& time) {
    const auto at = [&eph](const ruxTime& t) {
        return windUpFraction(eph.position(t).value().position, t_madeUpStation::position(),
                              Sun(t.mjddec()));
    };
    const double first = at(start);
    // A fraction of 0.45 at the start and -0.45 later differ by -0.9, which becomes 0.1, so the
    // result is 0.55 and not a jump back. This holds while the wind-up stays within half a cycle
    // of its first value.
    return first + std::remainder(at(time) - first, 1.0);
}

} // namespace

t_madeUpStation::t_madeUpStation(std::string_view systems, const ruxTime& start) : _start(start) {
    for (const char system : systems) {
        const t_constellation& sky = constellationOf(system);
        for (int number = 1; number <= sky.planes * sky.perPlane; ++number) {
            t_ephPtr eph = ephemerisOf({system, number}, start);
            // Tested at the start only, so that the set of satellites stays the same for every
            // later epoch, even when one sinks below the mask.
            if (topos(position(), eph->position(start).value().position).elevation > kMaskRad) {
                _ephemerides.push_back(std::move(eph));
            }
        }
    }
}

std::vector<t_obs> t_madeUpStation::observations(const ruxTime& time) const {
    std::vector<t_obs> records;
    records.reserve(_ephemerides.size());
    for (const t_ephPtr& eph : _ephemerides) {
        records.push_back(observe(*eph, time));
    }
    return records;
}

t_obs t_madeUpStation::observe(const t_eph& eph, const ruxTime& time) const {
    const t_prn prn = eph.prn();
    t_obs obs = {.satSys = prn.system,
                 .satNum = prn.number,
                 .slotNum = prn.system == 'R' ? dynamic_cast<const t_ephGlo&>(eph).slotNum() : 0,
                 .GPSWeek = time.gpsw(),
                 .GPSWeeks = time.gpssec()};

    const Vector3 receiver =
        position() + tides(Sun(time.mjddec()), Moon(time.mjddec()), position());
    // The receiver's clock is ahead, so the signal really came in that much before the time it
    // notes. A satellite moves several centimetres in these 20 microseconds, far more than the
    // noise of the phase.
    const t_satState satellite = sender(eph, receiver, time - kReceiverClockSec);
    const t_topocentric seen = topos(receiver, satellite.position);
    const double slant = 1.0 / std::sin(seen.elevation);
    // Times the speed of light, the receiver's clock adds about 5996 m to each range and the
    // Galileo offset about 9 m to that system's alone, so a user has to estimate both.
    const double clocks =
        kReceiverClockSec - satellite.clock + (prn.system == 'E' ? kGalileoOffsetSec : 0.0);
    const double range = seen.range + t_CST::c * clocks + kWetZenithDelay * slant +
                         delay_saast(xyz2ell(receiver).height, seen.elevation);
    // Positive while the satellite moves away; the Doppler below therefore has the opposite sign.
    // The receiver rests in this frame, so only the satellite's velocity counts.
    const double rangeRate = satellite.velocity.dot(satellite.position - receiver) / seen.range;
    // The satellite's number serves as a constant whole-cycle ambiguity, the same on both signals.
    const double extraCycles = prn.number + windUp(eph, _start, time);

    // Seeding by second, system and number makes the noise independent of the order of calls and
    // of which other satellites are observed. The plus turns the char into an int, as the list
    // needs one type.
    std::seed_seq seed = {static_cast<int>(obs.GPSWeeks), +prn.system, prn.number};
    std::minstd_rand random(seed);
    // Each call draws the next number, so the order of the calls in `track` and of its two uses is
    // part of the result.
    const auto noise = [&random] { return 2.0 * random() / std::minstd_rand::max() - 1.0; };
    const auto track = [&](const char* signal, double frequency) {
        const auto group = static_cast<e_bandGroup>(
            t_obsType(prn.system, std::string("C") + signal, 3.0).slot() / kNumObsKinds);
        const auto store = [&](e_obsKind kind, double value) {
            storeMeasurement(obs, group, kind, signal, value);
        };
        const double wavelength = t_CST::c / frequency;
        // The delay goes with the inverse square of the frequency: 3 m at the zenith on GPS L1
        // becomes 3 * (1575.42 / 1227.60)^2 = 4.9 m on L2.
        const double iono = kIonoZenithDelay * slant * std::pow(t_CST::freq1 / frequency, 2);
        store(e_obsKind::code, range + iono + kMaxCodeNoise * noise());
        // The ionosphere delays the code and advances the phase by the same amount, hence the plus
        // above and the minus here.
        store(e_obsKind::phase,
              (range - iono + kMaxPhaseNoise * noise()) / wavelength + extraCycles);
        store(e_obsKind::doppler, -rangeRate / wavelength);
        // 1 / slant is the sine of the elevation, so this grows from 38 at the mask of 12 degrees
        // to 50 at the zenith.
        store(e_obsKind::strength, 35.0 + 15.0 / slant);
    };
    const t_constellation& sky = constellationOf(prn.system);
    track(sky.firstSignal, t_CST::f1(prn.system, obs.slotNum));
    track(sky.secondSignal, prn.system == 'E' ? t_CST::freq5 : t_CST::f2(prn.system, obs.slotNum));
    return obs;
}

ClockOrbit t_madeUpStation::corrections(char system, const ruxTime& time) const {
    ClockOrbit message;
    message.header = {.messageType = {system, e_ssrContent::combined},
                      .epochTime = ssrEpochTime(system, time)};
    for (const t_ephPtr& eph : _ephemerides) {
        if (eph->prn().system == system) {
            message.sat.push_back(correctionOf(*eph));
        }
    }
    return message;
}

QStringList t_madeUpStation::correctionLines(const ruxTime& time) const {
    QStringList lines;
    for (const char system : {'G', 'R'}) {
        const auto [header, satellites] = corrections(system, time);
        for (const ClockOrbit::t_satellite& sat : satellites) {
            lines << QString::fromStdString(
                corrLineHead(header.messageType.number(), 0, time, {system, sat.ID}) +
                corrLineBody(sat, header.messageType.content));
        }
    }
    return lines;
}

std::string t_madeUpStation::stationFrames() const {
    const Vector3 xyz = position();
    std::string frames =
        encodeAntennaPosition({xyz.x(), xyz.y(), xyz.z(), t_antInfo::ARP, 0.0, true, 1006});
    for (const t_ephPtr& eph : _ephemerides) {
        frames += eph->RTCM3();
    }
    return frames;
}

std::string t_madeUpStation::correctionFrames(const ruxTime& time) const {
    ClockOrbit gps = corrections('G', time);
    const ClockOrbit glonass = corrections('R', time);
    // Tells a decoder that the epoch is not complete after the GPS message. It must stay unset
    // when there are no GLONASS satellites, as nothing of the epoch would follow.
    gps.header.moreMessagesFollow = !glonass.sat.empty();
    return MakeClockOrbit(gps) + MakeClockOrbit(glonass);
}

std::string t_madeUpStation::rawFile(int seconds, int stepSec) const {
    std::string raw(kRawFileStart);
    // The end is left out: 60 seconds in steps of 5 give 12 epochs. `stepSec` must be positive for
    // the loop to end.
    for (int second = 0; second < seconds; second += stepSec) {
        const ruxTime time = _start + second;
        // Only steps that fall on a multiple of ten get them: with a step of 4 s these are 0, 20,
        // 40 and so on. They go in front of the observations, so that a reader has the ephemerides
        // before it needs them.
        const std::string frames = second % kStationFramesStepSec == 0 ? stationFrames() : "";
        raw += rawBlock(time, "ROVER", "RTCM_3", frames + encodeMsm(observations(time)));
        raw += rawBlock(time, "ONE", "RTCM_3", correctionFrames(time));
        raw += rawBlock(time, "TWO", "RTCM_3", correctionFrames(time));
        // Needs at least one satellite in view, since front() of an empty vector is undefined.
        raw += rawBlock(time, "NET", "RTNET", sampleRtnetEpoch(*_ephemerides.front(), time));
    }
    return raw;
}
