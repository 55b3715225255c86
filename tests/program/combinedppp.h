#pragma once

// Positioning the made-up station ROVER with the combination's corrections.

#include "support/numbertext.h"
#include "tests/support/madeupstation.h"
#include "tests/support/process.h"

/// `keys` and those that switch it on.
inline t_keys withCombinedPpp(t_keys keys) {
    keys.insert(keys.end(), {{"pppSPP", "Realtime-PPP"},
                             {"pppMount", "ROVER"},
                             {"pppCorrMount", "INTERNAL"},
                             {"pppUsePhase", "2"},
                             {"pppEstTropo", "2"},
                             {"pppGLONASS", "2"},
                             {"pppSigCrdP", "0"}});
    return keys;
}

/// How far the last solution in a log lies from the truth [m].
inline double lastPositionError(std::string_view log) {
    const std::vector<std::string_view> words = splitWords(columns(log, log.rfind("  PPP "), 200));
    const Vector3 position(parseDouble(words.at(3)).value(), parseDouble(words.at(6)).value(),
                           parseDouble(words.at(9)).value());
    return (position - t_madeUpStation::position()).norm();
}
