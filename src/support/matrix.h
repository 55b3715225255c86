#pragma once

#include <Eigen/Core>
#include <Eigen/Geometry>

// Eigen counts from 0, does not zero new elements and throws nothing.
using Matrix = Eigen::MatrixXd;
using ColumnVector = Eigen::VectorXd;
using DiagonalMatrix = Eigen::DiagonalMatrix<double, Eigen::Dynamic>;
/// Both triangles are stored: whoever sets one element sets its mirror too.
using SymmetricMatrix = Eigen::MatrixXd;

using Vector3 = Eigen::Vector3d;
using Matrix3 = Eigen::Matrix3d;
