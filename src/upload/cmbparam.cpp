/*
 * Sets up the unknowns and equations of the clock adjustment. An equation says that a centre's
 * clock correction, in metres, is the sum of the centre's offset for the satellite system, its
 * offset for the satellite and the satellite's clock. All coefficients are one, so a row stores
 * just the columns it adds up. t_cmbParams assigns those columns, which also index the values and
 * the covariance.
 */
#include "upload/cmbparam.h"

#include "app/ruxconst.h"

namespace {

/// Of every centre's clock corrections.
constexpr double kClockSigmaM = 0.05;

} // namespace

// No satellite is stored, so all satellites of a system share one offset for each centre.
cmbParam cmbParam::acOffset(const std::string& acName, char system) {
    return {system == 'R' ? AC_OFFSET_GLONASS : AC_OFFSET_GPS, {}, acName};
}

std::string cmbParam::toString() const {
    switch (type) {
    case AC_OFFSET_GPS:
        return "AC offset GPS " + acName;
    case AC_OFFSET_GLONASS:
        return "AC offset GLO " + acName;
    case SAT_OFFSET:
        return "Sat Offset " + acName + ' ' + prn.toString();
    case SAT_CLOCK:
        break;
    }
    return "Clk Corr " + prn.toString();
}

double t_cmbEquation::times(const Eigen::Ref<const ColumnVector>& vector) const {
    double sum = 0.0;
    for (const Eigen::Index column : columns) {
        sum += vector[column];
    }
    return sum;
}

// A parameter that is already there keeps its index and the list does not grow, so indices stay
// without gaps. The filter relies on this when it adds a centre's offset once for each satellite.
void t_cmbParams::add(const cmbParam& param) {
    if (_indices.emplace(param, size()).second) {
        _list.push_back(param);
    }
}

std::optional<Eigen::Index> t_cmbParams::indexOf(const cmbParam& param) const {
    const auto found = _indices.find(param);
    return found == _indices.end() ? std::nullopt : std::optional(found->second);
}

// Row i belongs to correction i, which takeOutlier() relies on.
std::vector<t_cmbEquation> t_cmbParams::equations(const cmbEpoch& corrs) const {
    std::vector<t_cmbEquation> rows;
    for (const cmbCorr& corr : corrs) {
        t_cmbEquation row{{}, corr.dClk * t_CST::c, kClockSigmaM * kClockSigmaM};
        for (const cmbParam& param :
             {cmbParam::acOffset(corr.acName, corr.prn.system),
              cmbParam::satOffset(corr.acName, corr.prn), cmbParam::satClock(corr.prn)}) {
            // A parameter that was never added gets no column, which amounts to fixing it at zero.
            if (const std::optional<Eigen::Index> column = indexOf(param)) {
                row.columns.push_back(*column);
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<t_prn> combinedSatellites(bool useGlonass) {
    std::vector<t_prn> satellites;
    for (int number = 1; number <= kNumGpsSatellites; ++number) {
        satellites.push_back({'G', number});
    }
    for (int number = 1; useGlonass && number <= kNumGlonassSlots; ++number) {
        satellites.push_back({'R', number});
    }
    return satellites;
}
