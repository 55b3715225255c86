#include "corrections/ephemeris.h"

#include "app/ruxconst.h"
#include "corrections/keplerorbit.h"
#include "corrections/navrecord.h"
#include "decoders/rtcm3ephemeris.h"

#include <algorithm>
#include <cmath>

namespace {

/// The last SBAS satellite that a GPS record can describe.
constexpr int kMaxSatelliteNumber = 158;

/// Gravitational constants [m^3/s^2].
constexpr double kGmGps = 3.986005e14;
constexpr double kGmGalileo = 3.986004418e14;

/// The largest user range accuracy [m] of each index but the last (IS-GPS-200, 20.3.3.3.1.3).
constexpr auto kUraLimits = std::to_array<double>(
    {2.4, 3.4, 4.85, 6.85, 9.65, 13.65, 24, 48, 96, 192, 384, 768, 1536, 3072, 6144});

double uraMetres(int index) {
    return index <= 6 ? std::ceil(10.0 * std::exp2(1.0 + index / 2.0)) / 10.0
                      : std::exp2(index - 2.0);
}

int uraIndex(double metres) {
    return static_cast<int>(std::ranges::lower_bound(kUraLimits, metres) - kUraLimits.begin());
}

/// Galileo OS SIS ICD, 5.1.12. The result -1 means that no accuracy is predicted.
double sisaMetres(int index) {
    if (index < 50) {
        return 0.01 * index;
    }
    if (index < 75) {
        return 0.5 + 0.02 * (index - 50);
    }
    if (index < 100) {
        return 1.0 + 0.04 * (index - 75);
    }
    return index <= 125 ? 2.0 + 0.16 * (index - 100) : -1.0;
}

/// How far from its reference time a broadcast ephemeris may be used, by system [s]. An epoch at
/// exactly that distance is still served. GLONASS refers to tb; the others to toe and toc.
struct t_ephValidity {
    char system;
    double maxAgeSec;
};
constexpr t_ephValidity kEphValidity[] = {
    {'G', 2 * 3600.0}, {'J', 2 * 3600.0}, {'E', 4 * 3600.0}, {'C', 6 * 3600.0}, {'R', 30 * 60.0},
};

/// No system without an entry is used.
bool isNear(t_prn prn, const ruxTime& reference, const ruxTime& time) {
    const auto entry = std::ranges::find(kEphValidity, prn.system, &t_ephValidity::system);
    return entry != std::end(kEphValidity) && std::abs(time - reference) <= entry->maxAgeSec;
}

/// The RINEX "data sources": F/NAV on E5a, with a clock for E5a and E1.
constexpr double kGalileoFnavSource = 258.0;
/// Where the RINEX health word has the E5a bits.
constexpr double kE5aValidityWeight = 8.0;
constexpr double kE5aHealthWeight = 16.0;

} // namespace

void t_eph::validate(std::span<const double* const> fields) {
    _ok = _prn.number >= 1 && _prn.number <= kMaxSatelliteNumber && _toc.valid() &&
          std::ranges::all_of(fields,
                              [](const double* field) { return !field || fitsNavField(*field); });
}

bool t_eph::isValidAt(const ruxTime& time) const {
    return isNear(_prn, _toc, time);
}

void t_ephKepler::setOrbit(const t_keplerElements& kepler, int week, int toe, int toc) {
    _kepler = kepler;
    _toe = toe;
    _toeWeek = week;
    // The end of a week may lie between the two times.
    _toc = ruxTime(week, _toe + std::remainder(toc - _toe, kSecondsPerWeek));
}

ruxTime t_ephKepler::toeTime() const {
    return {navInteger(_toeWeek), _toe};
}

bool t_ephKepler::isValidAt(const ruxTime& time) const {
    return t_eph::isValidAt(time) && isNear(_prn, toeTime(), time);
}

std::optional<t_satState> t_ephKepler::position(const ruxTime& time) const {
    const double sinceToe = time - toeTime();
    return keplerState(_kepler, type() == Galileo ? kGmGalileo : kGmGps, _toe, sinceToe,
                       time - _toc);
}

template <typename Self, typename Field>
auto t_ephKepler::keplerFields(Self& self, Field* iod, const std::array<Field*, 7>& systemFields) {
    auto& k = self._kepler;
    const auto& [codes, flag, accuracy, health, delay, other, fit] = systemFields;
    // clang-format off
    return std::to_array<Field*>({
                    &k.af0, &k.af1,         &k.af2,
        iod,        &k.Crs, &k.deltaN,      &k.M0,
        &k.Cuc,     &k.e,   &k.Cus,         &k.sqrtA,
        &self._toe, &k.Cic, &k.OMEGA0,      &k.Cis,
        &k.i0,      &k.Crc, &k.omega,       &k.OMEGADOT,
        &k.IDOT,    codes,  &self._toeWeek, flag,
        accuracy,   health, delay,          other,
        &self._transmissionTime, fit,
    });
    // clang-format on
}

template <typename Self>
auto t_ephGPS::rinexFields(Self& self) {
    return keplerFields(self, &self._iode,
                        {&self._l2Codes, &self._l2PFlag, &self._ura, &self._health, &self._tgd,
                         &self._iodc, &self._fitInterval});
}

t_ephGPS::t_ephGPS(const gpsephemeris& record, const ruxTime& now)
    : _iode(record.IODE), _iodc(record.IODC), _ura(uraMetres(record.URAindex)),
      _health(record.SVhealth), _tgd(record.TGD) {
    _prn = {'G', record.satellite};
    _receptDateTime = now;
    setOrbit(record.kepler, record.GPSweek, record.TOE, record.TOC);
    validate(rinexFields(*this));
}

t_ephGPS::t_ephGPS(double rnxVersion, std::span<const std::string> lines) {
    const auto fields = rinexFields(*this);
    // The fit interval, which comes last, is often left blank.
    if (const auto start = readNavRecord('G', rnxVersion, lines, fields, fields.size() - 1)) {
        _prn = start->prn;
        _toc = start->epoch;
        validate(fields);
    }
}

std::string t_ephGPS::toString(double rnxVersion) const {
    return navRecordText({_prn, _toc}, rnxVersion, rinexFields(*this));
}

int t_ephGPS::IOD() const {
    return navInteger(_iode);
}

std::string t_ephGPS::RTCM3() const {
    const int codes = navInteger(_l2Codes) & 3;
    return encodeEphemeris(gpsephemeris{
        .flags =
            codes * gpsephemeris::kL2PCode | (_l2PFlag != 0.0 ? gpsephemeris::kL2PDataFlag : 0),
        .satellite = _prn.number,
        .IODE = IOD(),
        .URAindex = uraIndex(_ura),
        .SVhealth = navInteger(_health),
        .GPSweek = navInteger(_toeWeek),
        .IODC = navInteger(_iodc),
        .TOC = static_cast<int>(_toc.gpssec()),
        .TOE = navInteger(_toe),
        .kepler = _kepler,
        .TGD = _tgd,
    });
}

auto t_ephGal::rinexFields() const {
    return keplerFields(*this, &_iodNav,
                        {&kGalileoFnavSource, nullptr, &_sisa, &_health, &_record.BGD_E1E5a,
                         &_record.BGD_E1E5b, nullptr});
}

t_ephGal::t_ephGal(const galileoephemeris& record, const ruxTime& now)
    : _record(record), _iodNav(record.IODnav), _sisa(sisaMetres(record.SISA)),
      _health(record.E5aHS * kE5aHealthWeight +
              (record.flags & galileoephemeris::kE5aDataInvalid) * kE5aValidityWeight) {
    _prn = {'E', record.satellite};
    _receptDateTime = now;
    setOrbit(record.kepler, record.week, record.TOE, record.TOC);
    validate(rinexFields());
}

std::string t_ephGal::toString(double rnxVersion) const {
    return navRecordText({_prn, _toc}, rnxVersion, rinexFields());
}

std::string t_ephGal::RTCM3() const {
    return encodeEphemeris(_record);
}
