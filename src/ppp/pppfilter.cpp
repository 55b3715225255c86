/*
 * Keeps the unknowns and their covariance in step: place i in the list is row and column i of the
 * matrix. After reset(), an epoch goes through predict(), the upkeep of the ambiguities if phases
 * are used, and update(), first with codes and then with phases. ruxModel works on a copy and
 * takes it over only when the epoch is solved, so no step here has to be undone.
 */
#include "ppp/pppfilter.h"

#include "ppp/kalman.h"

#include <algorithm>

using enum ruxParam::parType;

double ruxParam::partial(const t_satData& satData, bool phase) const {
    switch (type) {
    case PAR_X:
    case PAR_Y:
    case PAR_Z:
        // How much the range changes per metre of receiver movement along this axis. With value 3,
        // satellite coordinate 7 and rho 8 it is (3 - 7) / 8 = -0.5.
        return (value - satData.xx[type - PAR_X]) / satData.rho;
    case PAR_RECEIVER_CLOCK:
        return 1.0;
    case PAR_TROPO:
        // Maps the zenith delay to the slant path: at 30 degrees the factor is 1 / 0.5 = 2. The
        // elevation must not be 0.
        return 1.0 / std::sin(satData.eleSat);
    case PAR_GALILEO_OFFSET:
        return satData.system() == 'E' ? 1.0 : 0.0;
    case PAR_AMB_L3:
        // In a code update the column of an ambiguity is thus all zeros.
        return phase && prn == satData.prn ? 1.0 : 0.0;
    }
    return 0.0;
}

void t_pppFilter::reset(const t_pppOpt& opt, const Vector3& position) {
    *this = {};
    // position() and clk() read places 0 to 3 directly, so these four come first and in this
    // order.
    append({PAR_X, position.x()}, opt.sigCrd0);
    append({PAR_Y, position.y()}, opt.sigCrd0);
    append({PAR_Z, position.z()}, opt.sigCrd0);
    append({PAR_RECEIVER_CLOCK}, t_pppOpt::sigClk0);
    if (opt.estTropo) {
        append({PAR_TROPO}, opt.sigTrp0);
    }
    if (opt.useGalileo) {
        append({PAR_GALILEO_OFFSET}, t_pppOpt::sigGalileoOffset0);
    }
}

void t_pppFilter::predict(const t_pppOpt& opt, double sigCrdP, double receiverClock) {
    for (int i = 0; i < size(); ++i) {
        ruxParam& parameter = _parList[i];
        double noise = 0.0;
        if (parameter.isCrd()) {
            noise = sigCrdP;
        } else if (parameter.type == PAR_TROPO) {
            noise = opt.sigTrpP;
        } else if (parameter.type == PAR_GALILEO_OFFSET) {
            noise = t_pppOpt::sigGalileoOffsetP;
        } else if (parameter.type == PAR_RECEIVER_CLOCK) {
            parameter.value = receiverClock;
            // Clearing the correlations too makes the clock a new unknown: its variance becomes 0
            // + 1000 * 1000, whatever the last epoch gave.
            _covariance.row(i).setZero();
            _covariance.col(i).setZero();
            noise = t_pppOpt::sigClk0;
        }
        _covariance(i, i) += noise * noise;
    }
}

void t_pppFilter::addAmb(t_prn prn, double value) {
    append({PAR_AMB_L3, value, prn}, t_pppOpt::sigAmb0);
}

void t_pppFilter::keepAmbiguitiesOf(const t_epoData& epoch) {
    const auto isGone = [&epoch](const ruxParam& parameter) {
        return parameter.type == PAR_AMB_L3 && !epoch.contains(parameter.prn);
    };
    std::vector<int> kept;
    for (int i = 0; i < size(); ++i) {
        if (!isGone(_parList[i])) {
            kept.push_back(i);
        }
    }
    // The indices are those of the list before it shrinks. eval() copies the selection first,
    // because source and target are the same matrix.
    _covariance = _covariance(kept, kept).eval();
    std::erase_if(_parList, isGone);
}

void t_pppFilter::countSolvedEpoch() {
    for (ruxParam& parameter : _parList) {
        if (parameter.type == PAR_AMB_L3) {
            ++parameter.solvedEpochs;
        }
    }
}

std::optional<std::vector<t_residual>>
t_pppFilter::update(std::span<const t_observation> observations, bool phase) {
    const Eigen::Index numObs = std::ssize(observations);
    Matrix AA(numObs, size());
    ColumnVector ll(numObs);
    DiagonalMatrix PP(numObs);
    for (Eigen::Index row = 0; row < numObs; ++row) {
        const t_observation& observation = observations[row];
        ll[row] = observation.reduced;
        PP.diagonal()[row] = observation.weight;
        for (int i = 0; i < size(); ++i) {
            AA(row, i) = _parList[i].partial(*observation.satData, phase);
        }
    }

    const std::optional<ColumnVector> dx = kalman(AA, ll, PP, _covariance);
    if (!dx) {
        return std::nullopt;
    }
    for (int i = 0; i < size(); ++i) {
        // The coefficients hold for the old values, so the list changes only after every row is
        // built.
        _parList[i].value += (*dx)[i];
    }
    std::vector<t_residual> residuals(observations.size());
    for (Eigen::Index row = 0; row < numObs; ++row) {
        // What the correction leaves over in the linear equation: reduced 2.0 and a row product of
        // 1.9 give 0.1. The model is not evaluated again.
        residuals[row] = {observations[row].satData->prn, ll[row] - AA.row(row).dot(*dx)};
    }
    return residuals;
}

std::optional<double> t_pppFilter::ambiguity(t_prn prn) const {
    const auto found = std::ranges::find_if(
        _parList, [prn](const ruxParam& parameter) { return parameter.isAmbiguityOf(prn); });
    return found != _parList.end() ? std::optional(found->value) : std::nullopt;
}

void t_pppFilter::append(const ruxParam& parameter, double sigma0) {
    _parList.push_back(parameter);
    // size() already counts the new parameter. The old block stays and the new row and column are
    // filled with zeros.
    _covariance.conservativeResizeLike(SymmetricMatrix::Zero(size(), size()));
    _covariance(size() - 1, size() - 1) = sigma0 * sigma0;
}

double t_pppFilter::valueOf(ruxParam::parType type) const {
    const auto found = std::ranges::find(_parList, type, &ruxParam::type);
    return found != _parList.end() ? found->value : 0.0;
}
