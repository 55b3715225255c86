#pragma once

#include "upload/cmbcorr.h"

#include <compare>
#include <optional>

/// One quantity that the combination estimates, in metres. A centre's clock correction is the sum
/// of its offset for the system, its offset for the satellite, and the satellite's combined clock.
struct cmbParam {
    enum parType { AC_OFFSET_GPS, AC_OFFSET_GLONASS, SAT_OFFSET, SAT_CLOCK };

    static cmbParam acOffset(const std::string& acName, char system);
    static cmbParam satOffset(const std::string& acName, t_prn prn) {
        return {SAT_OFFSET, prn, acName};
    }
    static cmbParam satClock(t_prn prn) { return {SAT_CLOCK, prn, {}}; }

    std::string toString() const;
    auto operator<=>(const cmbParam&) const = default;

    parType type = SAT_CLOCK;
    t_prn prn;
    std::string acName;
};

/// One row of a design matrix. Every partial derivative of the combination is 1 or 0.
struct t_cmbEquation {
    std::vector<Eigen::Index> columns; ///< those that hold a 1
    double value = 0.0;                ///< observed [m]
    double variance = 0.0;             ///< [m^2]

    /// The row times a vector.
    double times(const Eigen::Ref<const ColumnVector>& vector) const;
};

/// The parameters of an adjustment, in the order of their columns.
class t_cmbParams {
public:
    /// Does nothing for a parameter that is there already.
    void add(const cmbParam& param);
    std::optional<Eigen::Index> indexOf(const cmbParam& param) const;

    Eigen::Index size() const { return std::ssize(_list); }
    const cmbParam& operator[](Eigen::Index index) const { return _list[index]; }

    /// One for each correction.
    std::vector<t_cmbEquation> equations(const cmbEpoch& corrs) const;

private:
    std::vector<cmbParam> _list;
    std::map<cmbParam, Eigen::Index> _indices;
};

/// The satellites that are combined, in the order of their identifiers.
std::vector<t_prn> combinedSatellites(bool useGlonass);
