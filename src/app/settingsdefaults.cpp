#include "app/settingsdefaults.h"

#include <QStringList>

#include <utility>

namespace {

// A tick box is "2" when ticked and "0" when not.
constexpr std::pair<const char*, const char*> kDefaults[] = {
    // Window
    {"startTab", "0"},
    {"statusTab", "0"},
    // Broadcasters and streams
    {"casterUrlList", ""},
    {"mountPoints", ""},
    {"ntripVersion", "1"},
    // Network
    {"proxyHost", ""},
    {"proxyPort", ""},
    {"sslCaCertPath", ""},
    {"ignoreSslErrors", "0"},
    // General
    {"logFile", ""},
    {"rnxAppend", "0"},
    {"onTheFlyInterval", "1 day"},
    {"autoStart", "0"},
    {"rawOutFile", ""},
    // RINEX observations
    {"rnxPath", ""},
    {"rnxIntr", "1 day"},
    {"rnxSampl", "0"},
    {"rnxSkel", "SKL"},
    {"rnxScript", ""},
    {"rnxV3", "0"},
    // RINEX navigation and ephemeris port
    {"ephPath", ""},
    {"ephIntr", "1 day"},
    {"outEphPort", ""},
    {"ephV3", "0"},
    // Correction files and port
    {"corrPath", ""},
    {"corrIntr", "1 day"},
    {"corrPort", ""},
    {"corrTime", "5"},
    // Feed engine
    {"outPort", ""},
    {"waitTime", "5"},
    {"binSampl", "0"},
    {"outFile", ""},
    {"outUPort", ""},
    // Serial output
    {"serialMountPoint", ""},
    {"serialPortName", ""},
    {"serialBaudRate", "9600"},
    {"serialFlowControl", "OFF"},
    {"serialDataBits", "8"},
    {"serialParity", "NONE"},
    {"serialStopBits", "1"},
    {"serialAutoNMEA", "Auto"},
    {"serialFileNMEA", ""},
    {"serialHeightNMEA", ""},
    // Outages
    {"obsRate", ""},
    {"adviseFail", "15"},
    {"adviseReco", "5"},
    {"adviseScript", ""},
    // Miscellaneous
    {"miscMount", ""},
    {"perfIntr", ""},
    {"scanRTCM", "0"},
    // PPP
    {"pppSPP", ""},
    {"pppMount", ""},
    {"pppCorrMount", ""},
    {"pppRefCrdX", ""},
    {"pppRefCrdY", ""},
    {"pppRefCrdZ", ""},
    {"pppRefdN", ""},
    {"pppRefdE", ""},
    {"pppRefdU", ""},
    {"nmeaFile", ""},
    {"nmeaPort", ""},
    {"pppPlotCoordinates", ""},
    {"postObsFile", ""},
    {"postNavFile", ""},
    {"postCorrFile", ""},
    {"postOutFile", ""},
    {"pppAntenna", ""},
    {"pppAntex", ""},
    {"pppUsePhase", ""},
    {"pppEstTropo", ""},
    {"pppGLONASS", ""},
    {"pppGalileo", ""},
    {"pppSync", ""},
    {"pppAverage", ""},
    {"pppQuickStart", ""},
    {"pppMaxSolGap", ""},
    {"pppAudioResponse", ""},
    {"pppSigmaCode", "10.0"},
    {"pppSigmaPhase", "0.02"},
    {"pppSigCrd0", "100.0"},
    {"pppSigCrdP", "100.0"},
    {"pppSigTrp0", "0.1"},
    {"pppSigTrpP", "3e-6"},
    // RINEX editing and quality check
    {"reqcAction", ""},
    {"reqcObsFile", ""},
    {"reqcNavFile", ""},
    {"reqcOutObsFile", ""},
    {"reqcOutNavFile", ""},
    {"reqcOutLogFile", ""},
    {"reqcPlotDir", ""},
    {"reqcRnxVersion", ""},
    {"reqcSampling", ""},
    {"reqcStartDateTime", ""},
    {"reqcEndDateTime", ""},
    {"reqcRunBy", ""},
    {"reqcComment", ""},
    {"reqcOldMarkerName", ""},
    {"reqcNewMarkerName", ""},
    {"reqcOldAntennaName", ""},
    {"reqcNewAntennaName", ""},
    {"reqcOldReceiverName", ""},
    {"reqcNewReceiverName", ""},
    // Combination
    {"combineStreams", ""},
    {"cmbMethod", ""},
    {"cmbMaxres", ""},
    {"cmbSampl", "10"},
    // Corrections upload
    {"uploadMountpointsOut", ""},
    {"uploadIntr", "1 day"},
    {"uploadSamplRtcmEphCorr", "0"},
    {"uploadSamplSp3", "1"},
    {"uploadSamplClkRnx", "10"},
    // Custom transformation
    {"trafo_dx", ""},
    {"trafo_dy", ""},
    {"trafo_dz", ""},
    {"trafo_dxr", ""},
    {"trafo_dyr", ""},
    {"trafo_dzr", ""},
    {"trafo_ox", ""},
    {"trafo_oy", ""},
    {"trafo_oz", ""},
    {"trafo_oxr", ""},
    {"trafo_oyr", ""},
    {"trafo_ozr", ""},
    {"trafo_sc", ""},
    {"trafo_scr", ""},
    {"trafo_t0", ""},
    // Ephemeris upload
    {"uploadEphHost", ""},
    {"uploadEphPort", ""},
    {"uploadEphMountpoint", ""},
    {"uploadEphPassword", ""},
    {"uploadEphSample", "5"},
};

} // namespace

const QVariantMap& defaultSettings() {
    static const QVariantMap defaults = [] {
        QVariantMap map;
        for (const auto& [key, value] : kDefaults) {
            map.insert(key, QString(value));
        }
        map.insert("casterUrlList", QStringList{
                                        "http://user:pass@rtk2go.com:2101",
                                        "http://user:pass@caster.centipede.fr:2101",
                                        "http://user:pass@ntrip.data.gnss.ga.gov.au:2101",
                                        "http://user:pass@positionz-rt.linz.govt.nz:2101",
                                    });
        return map;
    }();
    return defaults;
}

bool isListKey(const QString& key) {
    return key == "casterUrlList" || key == "mountPoints" || key == "combineStreams" ||
           key == "uploadMountpointsOut";
}
