#include "ppp/kalman.h"

#include <Eigen/Cholesky>
#include <Eigen/QR>

std::optional<ColumnVector> kalman(const Matrix& AA, const ColumnVector& ll,
                                   const DiagonalMatrix& PP, SymmetricMatrix& QQ) {
    const Eigen::Index numObs = AA.rows();
    const Eigen::Index numPar = AA.cols();

    const Eigen::LLT<Matrix> cholesky(QQ);
    if (cholesky.info() != Eigen::Success) {
        return std::nullopt;
    }
    const Matrix root = cholesky.matrixU();

    // With R = PP^-1 and QQ = S'S, an orthogonal transformation turns
    //   | sqrt(R)  0 |        | H  Y     |
    //   | S A'     S |  into  | 0  S_new |,  where the gain is K' = H^-1 Y.
    // No variance is subtracted from another, so the covariance cannot lose its definiteness.
    Matrix array = Matrix::Zero(numObs + numPar, numObs + numPar);
    array.diagonal().head(numObs) = PP.diagonal().cwiseSqrt().cwiseInverse();
    array.bottomLeftCorner(numPar, numObs) = root * AA.transpose();
    array.bottomRightCorner(numPar, numPar) = root;
    const Matrix upper =
        Eigen::HouseholderQR<Matrix>(array).matrixQR().triangularView<Eigen::Upper>();

    const ColumnVector whitened =
        upper.topLeftCorner(numObs, numObs).transpose().triangularView<Eigen::Lower>().solve(ll);
    ColumnVector dx = upper.topRightCorner(numObs, numPar).transpose() * whitened;
    const Matrix newRoot = upper.bottomRightCorner(numPar, numPar);
    const Matrix covariance = newRoot.transpose() * newRoot;
    if (!dx.allFinite() || !covariance.allFinite()) {
        return std::nullopt;
    }
    QQ = covariance.selfadjointView<Eigen::Upper>();
    return dx;
}
