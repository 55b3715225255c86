/*
 * Holds the parameter sets of the known target frames and applies them to a position, after moving
 * each parameter from its reference year to the given GPS week.
 */
#include "upload/helmert.h"

#include <map>

namespace {

constexpr double kArcSecPerRad = 206264.80624709636;
// GPS weeks count from 6 January 1980, which is 7300 days before 1 January 2000.
constexpr double kWeekOfYear2000 = 7300.0 / 7.0;
constexpr double kDaysPerYear = 365.2422;

} // namespace

t_helmert t_helmert::forTarget(std::string_view target) {
    // The SIRGAS sets give no t0. Their rates are zero, so the number of years has no effect on
    // them.
    static const std::map<std::string_view, t_helmert> sets = {
        {"ETRF2000",
         {.translation = {0.0521, 0.0493, -0.0585},
          .translationRate = {0.0001, 0.0001, -0.0018},
          .rotation = {0.000891, 0.00539, -0.008712},
          .rotationRate = {0.000081, 0.00049, -0.000792},
          .scale = 1.34,
          .scaleRate = 0.08,
          .t0 = 2000.0}},
        {"NAD83",
         {.translation = {0.9963, -1.9024, -0.521},
          .translationRate = {0.0005, -0.0006, -0.0013},
          .rotation = {-0.025915, -0.009426, -0.011599},
          .rotationRate = {-0.000067, 0.000757, 0.000051},
          .scale = 0.78,
          .scaleRate = -0.1,
          .t0 = 1997.0}},
        {"GDA94",
         {.translation = {-0.07973, -0.00686, 0.03803},
          .translationRate = {0.00225, -0.00062, -0.00056},
          .rotation = {0.0000351, -0.0021211, -0.0021411},
          .rotationRate = {-0.0014707, -0.0011443, -0.0011701},
          .scale = 6.636,
          .scaleRate = 0.294,
          .t0 = 1994.0}},
        {"SIRGAS2000",
         {.translation = {-0.0051, -0.0065, -0.0099}, .rotation = {0.00015, 0.00002, 0.000021}}},
        {"SIRGAS95",
         {.translation = {0.0077, 0.0058, -0.0138},
          .rotation = {0.0, 0.0, -0.00003},
          .scale = 1.57}},
    };
    const auto set = sets.find(target);
    return set != sets.end() ? set->second : t_helmert();
}

Vector3 t_helmert::crdTrafo(int GPSweek, const Vector3& xyz) const {
    // Week 1930 lies 6210 days after the start of 2000, so a t0 of 2000 gives about 17.0 years;
    // the first ETRF2000 translation then grows from 0.0521 to 0.0538 m.
    const double years = (GPSweek - kWeekOfYear2000) / kDaysPerYear * 7.0 + 2000.0 - t0;
    // For angles this small, below a millionth of a radian, the cross product replaces a full
    // rotation matrix. Scale acts on the rotated position but not on the translation.
    const Vector3 angles = (rotation + rotationRate * years) / kArcSecPerRad;
    const double factor = 1.0 + 1e-9 * (scale + scaleRate * years);
    return factor * (xyz + angles.cross(xyz)) + translation + translationRate * years;
}
