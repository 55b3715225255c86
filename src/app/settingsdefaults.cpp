#include "app/settingsdefaults.h"

#include "app/ruxtime.h"
#include "support/numbertext.h"

#include <QStringList>

#include <algorithm>
#include <limits>
#include <map>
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

// What the window's fields can hold: a tick box, a number box or a list to choose from. The
// remaining keys hold free text.
constexpr const char* kTickKeys[] = {
    "ignoreSslErrors", "rnxAppend",  "autoStart",          "scanRTCM",
    "rnxV3",           "ephV3",      "pppUsePhase",        "pppEstTropo",
    "pppGLONASS",      "pppGalileo", "pppPlotCoordinates",
};
/// Whole numbers, each with the range of its spin box where it has one.
struct t_integerKey {
    const char* key;
    int minimum;
    int maximum;
};
constexpr int kNoLimit = std::numeric_limits<int>::max();
constexpr int kLastPort = 65535;
constexpr t_integerKey kIntegerKeys[] = {
    {"startTab", 0, kNoLimit},
    {"statusTab", 0, kNoLimit},
    // Spin boxes, in seconds
    {"rnxSampl", 0, 60},
    {"corrTime", 0, 60},
    {"waitTime", 1, 30},
    {"binSampl", 0, 60},
    {"cmbSampl", 10, 60},
    {"reqcSampling", 0, 60},
    {"uploadSamplRtcmEphCorr", 0, 60},
    {"uploadSamplClkRnx", 0, 60},
    {"uploadEphSample", 5, 60},
    // Spin boxes, in minutes
    {"adviseFail", 0, 60},
    {"adviseReco", 0, 60},
    {"uploadSamplSp3", 0, 15},
    // TCP and UDP ports, which may also be left empty
    {"proxyPort", 1, kLastPort},
    {"outEphPort", 1, kLastPort},
    {"corrPort", 1, kLastPort},
    {"outPort", 1, kLastPort},
    {"outUPort", 1, kLastPort},
    {"nmeaPort", 1, kLastPort},
    {"uploadEphPort", 1, kLastPort},
};

/// Keys that hold a GPS time as the RINEX editing stores it.
constexpr const char* kDateTimeKeys[] = {"reqcStartDateTime", "reqcEndDateTime"};

const t_integerKey* findIntegerKey(const QString& key) {
    const auto* found =
        std::find_if(std::begin(kIntegerKeys), std::end(kIntegerKeys),
                     [&key](const t_integerKey& entry) { return key == entry.key; });
    return found == std::end(kIntegerKeys) ? nullptr : found;
}

const std::map<QString, QStringList>& choiceTable() {
    static const std::map<QString, QStringList> table = [] {
        const QStringList fileIntervals = {"1 min",  "2 min",  "5 min",  "10 min",
                                           "15 min", "30 min", "1 hour", "1 day"};
        return std::map<QString, QStringList>{
            {"onTheFlyInterval", {"1 day", "1 hour", "5 min", "1 min"}},
            {"rnxIntr", fileIntervals},
            {"ephIntr", fileIntervals},
            {"corrIntr", fileIntervals},
            {"uploadIntr",
             {"1 day", "1 hour", " 30 min", "15 min", "10 min", "5 min", "2 min", "1 min"}},
            {"obsRate", {"", "0.1 Hz", "0.2 Hz", "0.5 Hz", "1 Hz", "5 Hz"}},
            {"perfIntr",
             {"", "2 sec", " 10 sec", "1 min", "5 min", "15 min", "1 hour", "6 hours", "1 day"}},
            {"serialBaudRate",
             {"110", "300", "600", "1200", "2400", "4800", "9600", "19200", "38400", "57600",
              "115200"}},
            {"serialFlowControl", {"OFF", "XONXOFF", "HARDWARE"}},
            {"serialDataBits", {"5", "6", "7", "8"}},
            {"serialParity", {"NONE", "ODD", "EVEN", "SPACE"}},
            {"serialStopBits", {"1", "2"}},
            {"serialAutoNMEA", {"Auto", "Manual"}},
            {"pppSPP", {"", "Realtime-PPP", "Realtime-SPP", "Post-Processing"}},
            {"reqcAction", {"", "Edit/Concatenate", "Analyze"}},
            {"reqcRnxVersion", {"2", "3"}},
            {"cmbMethod", {"Filter", "Single-Epoch"}},
        };
    }();
    return table;
}

/// Keys of the window alone, which the table above leaves out since they have no default.
constexpr const char* kWindowKeys[] = {"font"};

/// The list keys whose entries may hold a comma, such as the rows of the upload table.
constexpr const char* kListKeysWithCommas[] = {"uploadMountpointsOut"};

template <std::size_t size>
bool isAmong(const QString& key, const char* const (&keys)[size]) {
    return std::any_of(std::begin(keys), std::end(keys),
                       [&key](const char* name) { return key == name; });
}

QString quoted(const QString& text) {
    return '"' + text + '"';
}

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
           isAmong(key, kListKeysWithCommas);
}

bool isKnownKey(const QString& key) {
    return defaultSettings().contains(key) || isAmong(key, kWindowKeys);
}

std::optional<std::pair<int, int>> settingRange(const QString& key) {
    const t_integerKey* integer = findIntegerKey(key);
    return integer ? std::optional(std::pair(integer->minimum, integer->maximum)) : std::nullopt;
}

QStringList settingChoices(const QString& key) {
    const auto choices = choiceTable().find(key);
    return choices == choiceTable().end() ? QStringList() : choices->second;
}

std::variant<QVariant, std::string> valueFromText(const QString& key, const QString& text) {
    if (!isKnownKey(key)) {
        return std::string("no such key");
    }
    // As a key that a file lacks, or holds as in the defaults.
    if (text.isEmpty() || text == defaultSettings().value(key).toString()) {
        return QVariant(text);
    }
    if (isAmong(key, kTickKeys)) {
        if (text.trimmed() != "0" && text.trimmed() != "2") {
            return quoted(text).toStdString() +
                   " does not fit a tick box, which takes 2 (ticked) or 0 (not ticked)";
        }
        return QVariant(text.trimmed());
    }
    if (const t_integerKey* integer = findIntegerKey(key)) {
        const std::optional<int> number = parseInt(text.toStdString());
        if (!number) {
            return quoted(text).toStdString() + " is not a whole number";
        }
        if (*number < integer->minimum || *number > integer->maximum) {
            return quoted(text).toStdString() + " is not a whole number from " +
                   std::to_string(integer->minimum) +
                   (integer->maximum == kNoLimit ? std::string(" on")
                                                 : " to " + std::to_string(integer->maximum));
        }
        return QVariant(QString::number(*number));
    }
    if (isAmong(key, kDateTimeKeys)) {
        if (!ruxTime(text.trimmed().toStdString()).valid()) {
            return quoted(text).toStdString() +
                   " is not a date and time such as 2024-03-01T12:00:00";
        }
        return QVariant(text.trimmed());
    }
    if (const QStringList choices = settingChoices(key); !choices.isEmpty()) {
        // Some items begin with a blank, which nobody types.
        const auto item = std::find_if(choices.begin(), choices.end(), [&](const QString& choice) {
            return choice.trimmed() == text.trimmed();
        });
        if (item == choices.end()) {
            QStringList accepted;
            for (const QString& choice : choices) {
                accepted << quoted(choice.trimmed());
            }
            return quoted(text).toStdString() + " is not one of " +
                   accepted.join(", ").toStdString();
        }
        return QVariant(*item);
    }
    if (isListKey(key) && !isAmong(key, kListKeysWithCommas)) {
        // As the file's own reader splits a list, with blanks around the entries dropped.
        QStringList entries;
        for (const QString& entry : text.split(',')) {
            if (!entry.trimmed().isEmpty()) {
                entries << entry.trimmed();
            }
        }
        return QVariant(entries);
    }
    if (isListKey(key)) {
        return QVariant(QStringList{text});
    }
    return QVariant(text);
}
