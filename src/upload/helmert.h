#pragma once

#include "support/matrix.h"

#include <string_view>

/// A 14-parameter transformation from IGS08 into another reference frame. All zeros change nothing.
struct t_helmert {
    Vector3 translation = Vector3::Zero();     ///< [m]
    Vector3 translationRate = Vector3::Zero(); ///< [m/year]
    Vector3 rotation = Vector3::Zero();        ///< of the position, not the axes [arc seconds]
    Vector3 rotationRate = Vector3::Zero();    ///< [arc seconds/year]
    double scale = 0.0;                        ///< [1e-9]
    double scaleRate = 0.0;                    ///< [1e-9/year]
    double t0 = 0.0;                           ///< the year in which the rates count from zero

    /// The built-in set of a target such as "ETRF2000"; all zeros for any other name.
    static t_helmert forTarget(std::string_view target);

    /// The position in the target frame, with the parameters of the start of that GPS week.
    Vector3 crdTrafo(int GPSweek, const Vector3& xyz) const;
};
