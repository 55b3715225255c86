#include "app/settingsdefaults.h"

#include "app/ruxtime.h"
#include "app/ruxutils.h"
#include "support/numbertext.h"
#include "support/portnumber.h"
#include "upload/uploadentry.h"

#include <QStringList>

#include <algorithm>
#include <iterator>
#include <limits>
#include <map>
#include <type_traits>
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

// The kind of every key. A key in none of these tables, or in two, is a fault that the tests find.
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
};
/// TCP and UDP ports of this host or of a server, which may also be left empty.
constexpr const char* kPortKeys[] = {"proxyPort", "outEphPort", "corrPort",     "outPort",
                                     "outUPort",  "nmeaPort",   "uploadEphPort"};

/// Real numbers, with the range that their fields take.
struct t_realKey {
    const char* key;
    double minimum;
    double maximum;
};
constexpr double kNoRealLimit = std::numeric_limits<double>::infinity();
/// The filter squares every sigma into a variance, which must stay finite. By those of the codes,
/// the phases and a new position it also divides, so that theirs must stay above 0.
constexpr double kSmallestSigma = 1e-150;
constexpr double kLargestSigma = 1e150;
constexpr t_realKey kRealKeys[] = {
    // Earth-centred coordinates and antenna offsets north, east and up [m]
    {"pppRefCrdX", -kNoRealLimit, kNoRealLimit},
    {"pppRefCrdY", -kNoRealLimit, kNoRealLimit},
    {"pppRefCrdZ", -kNoRealLimit, kNoRealLimit},
    {"pppRefdN", -kNoRealLimit, kNoRealLimit},
    {"pppRefdE", -kNoRealLimit, kNoRealLimit},
    {"pppRefdU", -kNoRealLimit, kNoRealLimit},
    {"serialHeightNMEA", -kNoRealLimit, kNoRealLimit},
    // Spans of time [s] or [min], and distances [m]
    {"pppSync", 0.0, kNoRealLimit},
    {"pppAverage", 0.0, kNoRealLimit},
    {"pppQuickStart", 0.0, kNoRealLimit},
    {"pppMaxSolGap", 0.0, kNoRealLimit},
    {"pppAudioResponse", 0.0, kNoRealLimit},
    {"cmbMaxres", 0.0, kNoRealLimit},
    // Sigmas [m], and [m/s] for the tropospheric white noise
    {"pppSigmaCode", kSmallestSigma, kLargestSigma},
    {"pppSigmaPhase", kSmallestSigma, kLargestSigma},
    {"pppSigCrd0", kSmallestSigma, kLargestSigma},
    {"pppSigCrdP", 0.0, kLargestSigma},
    {"pppSigTrp0", 0.0, kLargestSigma},
    {"pppSigTrpP", 0.0, kLargestSigma},
    // Helmert transformation: translations [m], rotations [as], scale [1e-9], their rates per
    // year, and the reference epoch [y]
    {"trafo_dx", -kNoRealLimit, kNoRealLimit},
    {"trafo_dy", -kNoRealLimit, kNoRealLimit},
    {"trafo_dz", -kNoRealLimit, kNoRealLimit},
    {"trafo_dxr", -kNoRealLimit, kNoRealLimit},
    {"trafo_dyr", -kNoRealLimit, kNoRealLimit},
    {"trafo_dzr", -kNoRealLimit, kNoRealLimit},
    {"trafo_ox", -kNoRealLimit, kNoRealLimit},
    {"trafo_oy", -kNoRealLimit, kNoRealLimit},
    {"trafo_oz", -kNoRealLimit, kNoRealLimit},
    {"trafo_oxr", -kNoRealLimit, kNoRealLimit},
    {"trafo_oyr", -kNoRealLimit, kNoRealLimit},
    {"trafo_ozr", -kNoRealLimit, kNoRealLimit},
    {"trafo_sc", -kNoRealLimit, kNoRealLimit},
    {"trafo_scr", -kNoRealLimit, kNoRealLimit},
    {"trafo_t0", -kNoRealLimit, kNoRealLimit},
};

/// Keys that hold a GPS time as the RINEX editing stores it.
constexpr const char* kDateTimeKeys[] = {"reqcStartDateTime", "reqcEndDateTime"};
/// From the first day after the start of modified Julian days on, as far as the time type goes.
constexpr const char* kFirstTime = "1858-11-18T00:00:00";
constexpr const char* kLastTime = "9999-12-31T23:59:59";

/// Files, folders, scripts and devices. Several files of the RINEX editing are separated by
/// commas.
constexpr const char* kPathKeys[] = {
    "sslCaCertPath",  "logFile",        "rawOutFile",  "rnxPath",        "rnxScript",
    "ephPath",        "corrPath",       "outFile",     "serialPortName", "serialFileNMEA",
    "adviseScript",   "nmeaFile",       "postObsFile", "postNavFile",    "postCorrFile",
    "postOutFile",    "pppAntex",       "reqcObsFile", "reqcNavFile",    "reqcOutObsFile",
    "reqcOutNavFile", "reqcOutLogFile", "reqcPlotDir",
};

/// Names, hosts, passwords and the texts of RINEX headers, which take anything.
constexpr const char* kFreeTextKeys[] = {
    "proxyHost",
    "rnxSkel",
    "serialMountPoint",
    "miscMount",
    "pppMount",
    "pppCorrMount",
    "pppAntenna",
    "reqcRunBy",
    "reqcComment",
    "reqcOldMarkerName",
    "reqcNewMarkerName",
    "reqcOldAntennaName",
    "reqcNewAntennaName",
    "reqcOldReceiverName",
    "reqcNewReceiverName",
    "uploadEphHost",
    "uploadEphMountpoint",
    "uploadEphPassword",
    "font",
};

const std::map<QString, QStringList>& choiceTable() {
    static const std::map<QString, QStringList> table = [] {
        const QStringList fileIntervals = {"1 min",  "2 min",  "5 min",  "10 min",
                                           "15 min", "30 min", "1 hour", "1 day"};
        return std::map<QString, QStringList>{
            {"ntripVersion", {"1", "2", "2s", "R", "U"}},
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

constexpr const char* kListKeys[] = {"casterUrlList", "mountPoints", "combineStreams",
                                     "uploadMountpointsOut"};
/// The list keys whose entries may hold a comma, such as the rows of the upload table.
constexpr const char* kListKeysWithCommas[] = {"uploadMountpointsOut"};

template <std::size_t size>
bool isAmong(const QString& key, const char* const (&keys)[size]) {
    return std::any_of(std::begin(keys), std::end(keys),
                       [&key](const char* name) { return key == name; });
}

template <class Entry, std::size_t size>
const Entry* findKey(const QString& key, const Entry (&entries)[size]) {
    const auto* found = std::find_if(std::begin(entries), std::end(entries),
                                     [&key](const Entry& entry) { return key == entry.key; });
    return found == std::end(entries) ? nullptr : found;
}

/// Each key with its kind; a key that two tables name has none.
const std::map<QString, std::optional<e_settingKind>>& kindTable() {
    static const std::map<QString, std::optional<e_settingKind>> table = [] {
        std::map<QString, std::optional<e_settingKind>> kinds;
        const auto add = [&kinds](const QString& key, e_settingKind kind) {
            const auto [entry, isNew] = kinds.emplace(key, kind);
            if (!isNew) {
                entry->second.reset();
            }
        };
        for (const char* key : kTickKeys) {
            add(key, e_settingKind::tickBox);
        }
        for (const t_integerKey& entry : kIntegerKeys) {
            add(entry.key, e_settingKind::wholeNumber);
        }
        for (const char* key : kPortKeys) {
            add(key, e_settingKind::port);
        }
        for (const t_realKey& entry : kRealKeys) {
            add(entry.key, e_settingKind::realNumber);
        }
        for (const auto& [key, items] : choiceTable()) {
            add(key, e_settingKind::choice);
        }
        for (const char* key : kDateTimeKeys) {
            add(key, e_settingKind::dateTime);
        }
        for (const char* key : kListKeys) {
            add(key, e_settingKind::list);
        }
        for (const char* key : kPathKeys) {
            add(key, e_settingKind::path);
        }
        for (const char* key : kFreeTextKeys) {
            add(key, e_settingKind::freeText);
        }
        return kinds;
    }();
    return table;
}

QString quoted(const QString& text) {
    return '"' + text + '"';
}

bool holdsControlCharacter(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

constexpr const char* kControlCharacter = "a control character (such as a tab or a line break)";

/// A variable that is not set would expand to nothing, and move the files to another folder.
std::string unsetVariableProblem(const QString& path) {
    const QString name = unsetVariable(path);
    return name.isEmpty() ? std::string()
                          : "names ${" + name.toStdString() + "}, a variable that is not set";
}

/// Of the files of an upload row in use, only the folder is expanded: "${GPSWD}" in the name
/// stands for the GPS week and day.
std::string uploadRowProblem(const QString& row) {
    const t_uploadEntry entry = t_uploadEntry::fromString(row);
    if (!entry.problem.isEmpty()) {
        return {}; // the row serves nothing, which the start of the run says
    }
    const auto folderOf = [](const QString& fileName) {
        return fileName.left(fileName.lastIndexOf('/') + 1);
    };
    if (std::string problem = unsetVariableProblem(folderOf(entry.sp3FileName)); !problem.empty()) {
        return "its SP3 file " + problem;
    }
    if (std::string problem = unsetVariableProblem(folderOf(entry.clockFileName));
        !problem.empty()) {
        return "its clock file " + problem;
    }
    return {};
}

/// What the entries of a list must hold beyond what every entry must: a problem, or nothing.
struct t_entryCheck {
    const char* key;
    std::string (*problemOf)(const QString& entry);
};
constexpr t_entryCheck kEntryChecks[] = {{"uploadMountpointsOut", uploadRowProblem}};

/// "from 1 to 30", "from 0 on" or nothing, for a range of numbers.
template <class Number>
std::string rangeText(Number minimum, Number maximum, Number noLimit) {
    const auto text = [](Number number) {
        if constexpr (std::is_integral_v<Number>) {
            return std::to_string(number);
        } else {
            return QString::number(number).toStdString();
        }
    };
    if (minimum == -noLimit && maximum == noLimit) {
        return {};
    }
    if (maximum == noLimit) {
        return " from " + text(minimum) + " on";
    }
    return " from " + text(minimum) + " to " + text(maximum);
}

std::variant<QVariant, std::string> checkedWholeNumber(const QString& text, int minimum,
                                                       int maximum) {
    const std::optional<int> number = parseInt(text.toStdString());
    if (!number) {
        return quoted(text).toStdString() + " is not a whole number";
    }
    if (*number < minimum || *number > maximum) {
        return quoted(text).toStdString() + " is not a whole number" +
               rangeText(minimum, maximum, kNoLimit);
    }
    return QVariant(QString::number(*number));
}

std::variant<QVariant, std::string> checkedRealNumber(const QString& text, const t_realKey& real) {
    const std::optional<double> number = parseDouble(text.toStdString());
    if (!number && isOutOfRange(text.toStdString())) {
        return quoted(text).toStdString() + " is out of range, too large or too small for a number";
    }
    if (!number) {
        return quoted(text).toStdString() +
               " is not a number, written with \".\" before its decimals as in 0.25";
    }
    if (*number < real.minimum || *number > real.maximum) {
        return quoted(text).toStdString() + " is not a number" +
               rangeText(real.minimum, real.maximum, kNoRealLimit);
    }
    return QVariant(text.trimmed());
}

std::variant<QVariant, std::string> checkedEntries(const QString& key, const QStringList& entries,
                                                   const QVariant& value) {
    const auto* check = std::ranges::find_if(
        kEntryChecks, [&key](const t_entryCheck& candidate) { return key == candidate.key; });
    for (int i = 0; i < entries.size(); ++i) {
        // The entry is not quoted: it may hold a password.
        const std::string entry = "entry " + std::to_string(i + 1);
        if (holdsControlCharacter(entries[i])) {
            return entry + " holds " + kControlCharacter;
        }
        if (check != std::end(kEntryChecks)) {
            if (const std::string problem = check->problemOf(entries[i]); !problem.empty()) {
                return entry + ": " + problem;
            }
        }
    }
    return value;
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
    return isAmong(key, kListKeys);
}

bool isKnownKey(const QString& key) {
    return defaultSettings().contains(key) || kindTable().contains(key);
}

std::optional<e_settingKind> settingKind(const QString& key) {
    const auto kind = kindTable().find(key);
    return kind == kindTable().end() ? std::nullopt : kind->second;
}

std::optional<std::pair<int, int>> settingRange(const QString& key) {
    if (isAmong(key, kPortKeys)) {
        return std::pair(1, static_cast<int>(kMaxPortNumber));
    }
    const t_integerKey* integer = findKey(key, kIntegerKeys);
    return integer ? std::optional(std::pair(integer->minimum, integer->maximum)) : std::nullopt;
}

std::optional<std::pair<double, double>> settingRealRange(const QString& key) {
    const t_realKey* real = findKey(key, kRealKeys);
    return real ? std::optional(std::pair(real->minimum, real->maximum)) : std::nullopt;
}

std::pair<ruxTime, ruxTime> settingTimeRange() {
    return {ruxTime(kFirstTime), ruxTime(kLastTime)};
}

QStringList settingChoices(const QString& key) {
    const auto choices = choiceTable().find(key);
    return choices == choiceTable().end() ? QStringList() : choices->second;
}

std::variant<QVariant, std::string> valueFromText(const QString& key, const QString& text) {
    const std::optional<e_settingKind> kind = settingKind(key);
    if (!kind) {
        return std::string("no such key");
    }
    // As a key that a file lacks, or holds as in the defaults.
    if (text.isEmpty() || text == defaultSettings().value(key).toString()) {
        return QVariant(text);
    }
    switch (*kind) {
    case e_settingKind::tickBox:
        if (text.trimmed() != "0" && text.trimmed() != "2") {
            return quoted(text).toStdString() +
                   " does not fit a tick box, which takes 2 (ticked) or 0 (not ticked)";
        }
        return QVariant(text.trimmed());
    case e_settingKind::wholeNumber: {
        const t_integerKey& integer = *findKey(key, kIntegerKeys);
        return checkedWholeNumber(text, integer.minimum, integer.maximum);
    }
    case e_settingKind::port:
        return checkedWholeNumber(text, 1, static_cast<int>(kMaxPortNumber));
    case e_settingKind::realNumber:
        return checkedRealNumber(text, *findKey(key, kRealKeys));
    case e_settingKind::dateTime: {
        const ruxTime time(text.trimmed().toStdString());
        const auto [first, last] = settingTimeRange();
        if (!time.valid() || time < first || time > last) {
            return quoted(text).toStdString() + " is not a date and time from " + kFirstTime +
                   " to " + kLastTime + ", such as 2024-03-01T12:00:00";
        }
        return QVariant(text.trimmed());
    }
    case e_settingKind::choice: {
        const QStringList choices = settingChoices(key);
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
    case e_settingKind::list: {
        if (isAmong(key, kListKeysWithCommas)) {
            return checkedEntries(key, {text}, QStringList{text});
        }
        // As the file's own reader splits a list, with blanks around the entries dropped.
        QStringList entries;
        for (const QString& entry : text.split(',')) {
            if (!entry.trimmed().isEmpty()) {
                entries << entry.trimmed();
            }
        }
        return checkedEntries(key, entries, entries);
    }
    case e_settingKind::path:
        if (holdsControlCharacter(text)) {
            return std::string("the path holds ") + kControlCharacter;
        }
        if (const std::string problem = unsetVariableProblem(text); !problem.empty()) {
            return "the path " + problem;
        }
        return QVariant(text);
    case e_settingKind::freeText:
        break;
    }
    return QVariant(text);
}

std::variant<QVariant, std::string> checkedValue(const QString& key, const QVariant& value) {
    if (isListKey(key)) {
        return checkedEntries(key, value.toStringList(), value);
    }
    // A hand-written text with a comma in it arrives as a list.
    return valueFromText(key, value.type() == QVariant::StringList ? value.toStringList().join(',')
                                                                   : value.toString());
}
