/*
 * Builds the options of a run from the stored settings, starting from the initial values of
 * t_pppOpt. Numbers are read first, then names and ticks. The mode comes after them, because it
 * and the reference coordinates decide which of the times read before are set back to 0.
 */
#include "ppp/pppsettings.h"

#include "app/ruxconst.h"
#include "app/ruxsettings.h"

#include <algorithm>

namespace {

constexpr double kSecondsPerMinute = 60.0;

void readNumbers(const ruxSettings& settings, t_pppOpt& opt) {
    double averageMinutes = 0.0;
    // The references write straight into the options. An empty setting is skipped and keeps the
    // initial value, such as 5.0 for "pppSigmaCode".
    const std::pair<const char*, double&> numbers[] = {
        {"pppSigmaCode", opt.sigP3},     {"pppSigmaPhase", opt.sigL3},
        {"pppSigCrd0", opt.sigCrd0},     {"pppSigCrdP", opt.sigCrdP},
        {"pppSigTrp0", opt.sigTrp0},     {"pppSigTrpP", opt.sigTrpP},
        {"pppRefCrdX", opt.refCrd[0]},   {"pppRefCrdY", opt.refCrd[1]},
        {"pppRefCrdZ", opt.refCrd[2]},   {"pppRefdN", opt.antEccNEU[0]},
        {"pppRefdE", opt.antEccNEU[1]},  {"pppRefdU", opt.antEccNEU[2]},
        {"pppMaxSolGap", opt.maxSolGap}, {"pppQuickStart", opt.quickStart},
        {"pppSync", opt.corrSync},       {"pppAverage", averageMinutes},
    };
    for (const auto& [key, value] : numbers) {
        if (!settings.text(key).isEmpty()) {
            value = settings.number(key);
        }
    }
    // Entered in minutes, kept in seconds: 10 becomes 600. A negative entry becomes 0, which
    // switches the averages off.
    opt.pppAverage = std::clamp<double>(averageMinutes * kSecondsPerMinute, 0.0, kSecondsPerDay);
}

} // namespace

t_pppOpt pppOptionsFromSettings() {
    const ruxSettings settings;
    t_pppOpt opt;
    readNumbers(settings, opt);

    opt.antennaName = settings.text("pppAntenna").toStdString();
    opt.nmeaFile = settings.path("nmeaFile");
    opt.antexFile = settings.path("pppAntex");
    opt.obsFileName = settings.path("postObsFile");
    opt.navFileName = settings.path("postNavFile");
    opt.corrFileName = settings.path("postCorrFile");

    opt.rnxAppend = settings.isTicked("rnxAppend");
    opt.usePhase = settings.isTicked("pppUsePhase");
    opt.estTropo = settings.isTicked("pppEstTropo");
    opt.useGlonass = settings.isTicked("pppGLONASS");
    opt.useGalileo = settings.isTicked("pppGalileo");

    if (isPostProcessingSelected()) {
        // With files, a correction file alone decides the mode, and no epoch has to wait for a
        // stream.
        opt.pppMode = !opt.corrFileName.isEmpty();
        opt.corrSync = 0.0;
    } else {
        opt.pppMode = settings.text("pppSPP") == "Realtime-PPP";
        opt.pppCorrMount = settings.text("pppCorrMount").toStdString();
    }
    // Without corrections in use, an epoch would wait for something that plays no part.
    if (!opt.pppMode) {
        opt.corrSync = 0.0;
    }
    // The quick start holds the position without process noise, which presumes a start from known
    // coordinates.
    if (!opt.refCrdSet()) {
        opt.quickStart = 0.0;
    }
    return opt;
}

bool isPostProcessingSelected() {
    return ruxSettings().text("pppSPP") == "Post-Processing";
}
