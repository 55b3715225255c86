/*
 * Predicts GLONASS positions and clocks by numerical integration, and converts the ephemeris
 * between decoded records, RINEX lines and RTCM 3. Both constructors put the reference time into
 * _toc as GPS time and keep the leap seconds in _gpsUtc, which toString() and IOD() subtract again
 * to get back to UTC or Moscow time. position() takes the broadcast state in km, works in metres,
 * and keeps the state it ends with as a possible start for the next call.
 */
#include "app/geodesy.h"
#include "app/leapseconds.h"
#include "app/ruxconst.h"
#include "corrections/ephemeris.h"
#include "corrections/navrecord.h"
#include "decoders/rtcm3ephemeris.h"

#include <cmath>

namespace {

// The Earth of PZ-90 (GLONASS ICD 5.1, A.3.1.2).
constexpr double kGm = 3.9860044e14;          ///< [m^3/s^2]
constexpr double kC20 = -1.0826257e-3;        ///< second zonal harmonic
constexpr double kRotationRate = 7.292115e-5; ///< [rad/s]
constexpr double kEquatorRadius = 6378136.0;  ///< [m]

constexpr double kMetresPerKm = 1000.0;
constexpr double kMaxStepSec = 10.0;
/// Bounds the work of one call.
constexpr double kMaxIntegrationSec = kSecondsPerWeek;
constexpr int kTbStepSec = 900;

// The result is in [0, 86400) for negative input too, because floor rounds down: -7200 becomes
// 79200.
double withinDay(double seconds) {
    return seconds - kSecondsPerDay * std::floor(seconds / kSecondsPerDay);
}

} // namespace

// Reading, writing and validate() share this list, so its order must stay that of the RINEX
// record. The first row has three fields because satellite and epoch take the first place.
template <typename Self>
auto t_ephGlo::rinexFields(Self& self) {
    // clang-format off
    return std::array{
                        &self._clockBias, &self._gamma,   &self._tkUTC,
        &self._pos.x(), &self._vel.x(),   &self._acc.x(), &self._health,
        &self._pos.y(), &self._vel.y(),   &self._acc.y(), &self._frequencyNumber,
        &self._pos.z(), &self._vel.z(),   &self._acc.z(), &self._ageOfData,
    };
    // clang-format on
}

ruxTime t_ephGlo::decodedTime(const glonassephemeris& record) {
    int week = record.GPSweek;
    int second = record.GPStow;
    updatetime(&week, &second, record.tb * 1000, false);
    return {week, static_cast<double>(second)};
}

t_ephGlo::t_ephGlo(const glonassephemeris& record, const ruxTime& now)
    : _clockBias(-record.tau), _gamma(record.gamma),
      _tkUTC(withinDay(record.tk - kMoscowMinusUtcSec)),
      _pos(record.xPos, record.yPos, record.zPos), _vel(record.xVel, record.yVel, record.zVel),
      _acc(record.xAcc, record.yAcc, record.zAcc),
      _health(record.flags & glonassephemeris::kUnhealthy),
      _frequencyNumber(record.frequencyNumber), _ageOfData(record.E) {
    _prn = {'R', record.almanacNumber};
    _receptDateTime = now;
    _toc = decodedTime(record);
    // Around midnight the decoded day can be the wrong one. With `now` at 23:59 and tb put at
    // 00:15 of the same day, `ahead` is -85440 s; a day is added and tb lies 960 s ahead.
    if (const double ahead = _toc - now; std::abs(ahead) > kSecondsPerDay / 2.0) {
        _toc = _toc - std::copysign(kSecondsPerDay, ahead);
    }
    _gpsUtc = leapSecondsOnDateOf(_toc);
    validate(rinexFields(*this));
}

t_ephGlo::t_ephGlo(double rnxVersion, std::span<const std::string> lines) {
    const auto fields = rinexFields(*this);
    const auto start = readNavRecord('R', rnxVersion, lines, fields, fields.size());
    if (start && start->epoch.valid()) {
        _prn = start->prn;
        _gpsUtc = leapSecondsOnDateOf(start->epoch);
        // RINEX dates GLONASS records in UTC: with 18 leap seconds, 12:15:00 becomes 12:15:18 in
        // GPS time.
        _toc = start->epoch + _gpsUtc;
        validate(fields);
    }
}

std::string t_ephGlo::toString(double rnxVersion) const {
    return navRecordText({_prn, _toc - _gpsUtc}, rnxVersion, rinexFields(*this));
}

// The frame rotates with the Earth, so x and y get centrifugal and Coriolis terms; z, along the
// axis, has neither. All is in metres and seconds.
t_ephGlo::t_state t_ephGlo::glo_deriv(const t_state& state, const Vector3& acceleration) {
    const Vector3 r = state.head<3>();
    const Vector3 v = state.tail<3>();
    const double r2 = r.squaredNorm();
    const double central = -kGm / (r2 * std::sqrt(r2));
    const double oblate = -1.5 * kC20 * central * kEquatorRadius * kEquatorRadius / r2;
    const double polar = 5.0 * r.z() * r.z() / r2;
    const double equatorial = central + oblate * (1.0 - polar) + kRotationRate * kRotationRate;

    t_state derivative;
    derivative << v, acceleration + Vector3(equatorial * r.x() + 2.0 * kRotationRate * v.y(),
                                            equatorial * r.y() - 2.0 * kRotationRate * v.x(),
                                            (central + oblate * (3.0 - polar)) * r.z());
    return derivative;
}

std::optional<t_satState> t_ephGlo::position(const ruxTime& time) const {
    const double sinceToc = time - _toc;
    if (std::abs(sinceToc) > kMaxIntegrationSec) {
        return std::nullopt;
    }
    // Starts from tb or from the kept state, whichever is nearer. With a state at tb + 600 s, a
    // call for tb + 610 s integrates over 10 s, but one for tb + 200 s starts again from tb.
    if (!_stateTime.valid() || std::abs(sinceToc) <= std::abs(time - _stateTime)) {
        _stateTime = _toc;
        _state << kMetresPerKm * _pos, kMetresPerKm * _vel;
    }

    const Vector3 acceleration = kMetresPerKm * _acc;
    const auto derivative = [&](double, const t_state& y) { return glo_deriv(y, acceleration); };
    const double span = time - _stateTime;
    // A span of 25 s gives 3 steps of 8.33 s, and a span of zero one empty step. Negative spans
    // integrate backwards.
    const int numSteps = static_cast<int>(std::abs(span) / kMaxStepSec) + 1;
    for (int i = 0; i < numSteps; ++i) {
        _state = rungeKutta4(0.0, _state, span / numSteps, derivative);
    }
    _stateTime = time;

    if (!_state.allFinite()) {
        return std::nullopt;
    }
    return t_satState{_state.head<3>(), _state.tail<3>(), _clockBias + _gamma * sinceToc};
}

// For a _toc of 12:15:18 and 18 leap seconds, the Moscow time is 15:15:00, or 54900 s, which gives
// 61.
int t_ephGlo::IOD() const {
    return static_cast<int>((_toc - _gpsUtc + kMoscowMinusUtcSec).daysec() / kTbStepSec);
}

int t_ephGlo::slotNum() const {
    return navInteger(_frequencyNumber);
}

std::string t_ephGlo::RTCM3() const {
    return encodeEphemeris(glonassephemeris{
        .flags = navInteger(_health) & glonassephemeris::kUnhealthy,
        .almanacNumber = _prn.number,
        .frequencyNumber = slotNum(),
        .tb = IOD() * kTbStepSec,
        .tk = navInteger(withinDay(_tkUTC + kMoscowMinusUtcSec)),
        .E = navInteger(_ageOfData),
        .tau = -_clockBias,
        .gamma = _gamma,
        .xPos = _pos.x(),
        .xVel = _vel.x(),
        .xAcc = _acc.x(),
        .yPos = _pos.y(),
        .yVel = _vel.y(),
        .yAcc = _acc.y(),
        .zPos = _pos.z(),
        .zVel = _vel.z(),
        .zAcc = _acc.z(),
    });
}
