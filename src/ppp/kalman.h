#pragma once

#include "support/matrix.h"

#include <optional>

/// The measurement update of a Kalman filter, in square-root form.
///
/// `AA` is the design matrix (observations by parameters), `ll` holds the observed minus the
/// modelled values and `PP` their weights (inverse variances). The result is the correction to the
/// parameters, and `QQ` becomes their new covariance. When `QQ` is not positive definite or the
/// outcome is not finite, there is no result and `QQ` is left as it was.
std::optional<ColumnVector> kalman(const Matrix& AA, const ColumnVector& ll,
                                   const DiagonalMatrix& PP, SymmetricMatrix& QQ);
