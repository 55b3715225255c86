/*
 * Computes what a satellite's code or phase should measure and hands the filter the difference
 * with its weight. beginEpoch() must come first, as it sets the time, Sun and Moon that the rest
 * uses. observation() then calls cmpValue(), which adds up range, antenna, clocks, troposphere
 * and, for the phase, wind-up. The satellite's position, clock, elevation and azimuth must be
 * filled in by then. Wind-up is the one term with a memory across epochs, kept for each satellite.
 */
#include "ppp/observationmodel.h"

#include "app/geodesy.h"
#include "app/ruxconst.h"
#include "ppp/bancroft.h"
#include "ppp/ruxtides.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

constexpr double kGlonassPhaseSigmaFactor = 5.0;
constexpr double kFullWeightElevationDeg = 20.0;
constexpr double kSigmaGrowthPerDeg = 0.05;

/// Saastamoinen's correction term B at the heights of 0 to 5 km.
constexpr std::array kSaastamoinenB = {1.156, 1.006, 0.874, 0.757, 0.654, 0.563};

double saastamoinenB(double height) {
    const double km = height / 1000.0;
    // Finds the first whole kilometre above the height and interpolates down from it: 1500 m lies
    // halfway between 1.006 and 0.874, giving 0.940. Below sea level the min() holds the value at
    // 1.156, and from 5 km up the last entry applies.
    for (std::size_t above = 1; above < kSaastamoinenB.size(); ++above) {
        if (const double toGo = static_cast<double>(above) - km; toGo > 0.0) {
            return std::lerp(kSaastamoinenB[above], kSaastamoinenB[above - 1], std::min(toGo, 1.0));
        }
    }
    return kSaastamoinenB.back();
}

/// By how much a low satellite's observations are noisier.
double elevationFactor(double elevation) {
    // At 5 degrees a satellite is 15 below full weight, so its sigma grows by 1.75 and its weight
    // falls to about a third.
    const double degreesLow = std::max(0.0, kFullWeightElevationDeg - elevation * kDegPerRad);
    return 1.0 + kSigmaGrowthPerDeg * degreesLow;
}

/// North, east and up.
Vector3 lineOfSight(const t_satData& satData) {
    const double horizontal = std::cos(satData.eleSat);
    return {horizontal * std::cos(satData.azSat), horizontal * std::sin(satData.azSat),
            std::sin(satData.eleSat)};
}

} // namespace

double delay_saast(double height, double elevation) {
    // Above some 44.2 km the base turns negative and pow() yields NaN, which carries through to
    // the result.
    const double pressure = 1013.25 * std::pow(1.0 - 2.26e-5 * height, 5.225); // [hPa]
    const double T = 18.0 - 0.0065 * height + 273.15;                          // [K]
    const double humidity = 0.5 * std::exp(-6.396e-4 * height);
    const double vapour = humidity * std::exp(-37.2465 + 0.213166 * T - 2.56908e-4 * T * T);

    const double zenithAngle = std::numbers::pi / 2.0 - elevation;
    const double tangent = std::tan(zenithAngle);
    // At sea level and in the zenith this comes to about 2.41 m. It grows without bound towards
    // the horizon, so the elevation must be well above zero.
    return 0.002277 / std::cos(zenithAngle) *
           (pressure + (1255.0 / T + 0.05) * vapour - saastamoinenB(height) * tangent * tangent);
}

double windUpFraction(const Vector3& satellite, const Vector3& receiver, const Vector3& sun) {
    const Vector3 ray = (receiver - satellite).normalized();
    const auto across = [&ray](const Vector3& axis) -> Vector3 {
        return axis - ray * ray.dot(axis);
    };

    const Matrix3 body = satelliteAxes(satellite, sun);
    // Each antenna is reduced to an effective dipole across the ray. The cross product is
    // perpendicular to the ray already and needs no projection; its sign differs from the
    // receiver's because the two antennas face each other.
    const Vector3 sending = across(body.col(0)) - ray.cross(body.col(1));

    const t_ellipsoidal place = xyz2ell(receiver);
    const Vector3 north = neu2xyz(place, Vector3::UnitX());
    const Vector3 west = neu2xyz(place, -Vector3::UnitY());
    const Vector3 receiving = across(north) + ray.cross(west);

    // The signed angle between the dipoles about the ray. With atan2() neither needs unit length,
    // and rounding cannot leave the valid range as it could with an arc cosine.
    return std::atan2(ray.dot(sending.cross(receiving)), sending.dot(receiving)) /
           (2.0 * std::numbers::pi);
}

// Both arguments are kept by reference and must outlive the model.
t_observationModel::t_observationModel(const t_pppOpt& opt, t_pppListener& listener)
    : _opt(opt), _listener(listener) {
    // Without a receiver antenna the file has nothing for the model: the combination may use it.
    if (opt.antexFile.isEmpty() || opt.antennaName.empty()) {
        return;
    }
    ruxAntex antex;
    if (antex.readFile(opt.antexFile) == 0) {
        _antex = std::move(antex);
    } else {
        listener.reportRefusal("wrong ANTEX file: " + antex.error());
    }
}

void t_observationModel::beginEpoch(const ruxTime& time) {
    _time = time;
    _sun = Sun(time.mjddec());
    _moon = Moon(time.mjddec());
}

double t_observationModel::cmpValue(const t_pppFilter& filter, t_satData& satData, bool phase) {
    // The receiver, in the Earth-fixed frame of the time of transmission.
    const Vector3 position = filter.position();
    // The time is negative because the frame of transmission lies before reception. Over 22,000 km
    // the signal takes 0.073 s, in which a point on the equator moves some 34 m.
    Vector3 receiver = afterEarthRotation(position, -(satData.xx - position).norm() / t_CST::c);
    receiver += tides(_sun, _moon, receiver);
    satData.rho = (satData.xx - receiver).norm();

    // The filter's troposphere term is a zenith delay, brought to the slant by 1 / sin(elevation).
    const double troposphere = delay_saast(xyz2ell(position).height, satData.eleSat) +
                               filter.trp() / std::sin(satData.eleSat);
    const double clocks =
        filter.clk() - satData.clk + (satData.system() == 'E' ? filter.Galileo_offset() : 0.0);
    const double windUpRange = phase ? windUp(satData, receiver) * satData.lambda3 : 0.0;
    return satData.rho + antennaOffset(satData) + clocks + troposphere + windUpRange;
}

t_pppFilter::t_observation t_observationModel::observation(const t_pppFilter& filter,
                                                           t_satData& satData, bool phase) {
    double observed = satData.P3;
    double sigma = _opt.sigP3;
    if (phase) {
        // A satellite without an ambiguity in the filter counts as zero, so its difference
        // contains the whole ambiguity.
        observed = satData.L3 - filter.ambiguity(satData.prn).value_or(0.0);
        sigma = _opt.sigL3 * (satData.system() == 'R' ? kGlonassPhaseSigmaFactor : 1.0);
    }
    sigma *= elevationFactor(satData.eleSat);
    // The result holds the satellite's address: satData must stay in place while it is in use.
    // With a sigL3 of 0.01 m, a GLONASS phase at 10 degrees has a sigma of 0.01 * 5 * 1.5 = 0.075
    // m and a weight of about 178.
    return {&satData, observed - cmpValue(filter, satData, phase), 1.0 / (sigma * sigma)};
}

/// In cycles, running on from epoch to epoch without a jump.
double t_observationModel::windUp(const t_satData& satData, const Vector3& receiver) {
    t_windUp& state = _windUp[satData.prn];
    // Computed once per epoch and satellite; repeated calls, as in another try of the epoch, get
    // the same number.
    if (state.time != _time) {
        const double fraction = windUpFraction(satData.xx, receiver, _sun);
        if (!std::isfinite(fraction)) {
            return fraction; // fails this epoch, but must not spoil the count for good
        }
        // Adds the whole number of cycles that lands nearest to the last value: after 0.48, a
        // fraction of -0.49 becomes 0.51 rather than a jump back by a cycle.
        state = {_time, std::floor(state.cycles - fraction + 0.5) + fraction};
    }
    return state.cycles;
}

/// What the way from the marker to the antenna's phase centre adds to the range.
double t_observationModel::antennaOffset(const t_satData& satData) {
    // An antenna raised towards the satellite shortens the range, hence the minus: 1.5 m up at 30
    // degrees of elevation gives -0.75 m. This part applies with or without an ANTEX file.
    double offset = -_opt.antEccNEU.dot(lineOfSight(satData));
    if (_antex) {
        if (const auto pco = _antex->pco(_opt.antennaName, satData.eleSat)) {
            offset += *pco;
        } else if (!std::exchange(_antennaMissingTold, true)) {
            _listener.emitWarning("ANTEX: antenna >" + _opt.antennaName + "< not found in " +
                                  _opt.antexFile.toStdString());
        }
    }
    return offset;
}
