/*
 * Reads an observation file in one forward pass, one epoch at a time into _currEpo. The
 * constructor reads the header through the same nextLine() that later feeds the epochs, so the
 * reader's position carries over from one to the other. nextEpoch() handles events itself, passing
 * their lines to the header, and therefore the header's version and types decide how each
 * following epoch is split. Unreadable content throws through fail(), while a file that ends
 * inside an epoch only sets _cutShort.
 */
#include "output/rnxobsfile.h"

#include "app/ruxutils.h"
#include "support/numbertext.h"

#include <algorithm>

namespace {

// Flags 0 and 1 introduce satellites with values; 2 to 4 introduce event lines, and nextEpoch()
// relies on this order when it compares.
enum e_epochFlag {
    normalEpoch = 0,
    powerFailure = 1,
    antennaMoves = 2,
    newOccupation = 3,
    headerFollows = 4,
};

// Ten epochs give nine steps to choose from.
constexpr int kEpochsForInterval = 10;
constexpr int kFirstTwoDigitYear = 80; // stands for 1980

QString expanded(QString name) {
    expandEnvVar(name);
    return name;
}

// A blank, a missing column or any other character counts as 0, so an epoch line without a flag is
// a normal epoch.
std::uint8_t digitAt(std::string_view line, std::size_t column) {
    const bool isDigit = column < line.size() && line[column] >= '0' && line[column] <= '9';
    return isDigit ? line[column] - '0' : 0;
}

/// The first line of every version names the type of the file.
bool isObservationFileStart(std::string_view line) {
    constexpr std::size_t kFileTypeColumn = 20;
    const std::string_view type = columns(line, kFileTypeColumn, 1);
    return rnxLabel(line) == "RINEX VERSION / TYPE" && (type == "O" || type == "o");
}

} // namespace

ruxTime parseRnxTime(std::string_view text, bool twoDigitYear) {
    constexpr std::pair<int, int> kRanges[] = {{0, 9999}, {1, 12}, {1, 31}, {0, 24}, {0, 60}};
    const std::vector<std::string_view> words = splitWords(text);
    std::array<int, std::size(kRanges)> parts = {};
    if (words.size() <= parts.size()) {
        return {};
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // An unreadable word becomes -1, which lies below every lower bound and so fails the same
        // check.
        parts[i] = parseInt(words[i]).value_or(-1);
        if (parts[i] < kRanges[i].first || parts[i] > kRanges[i].second) {
            return {};
        }
    }
    auto [year, month, day, hour, minute] = parts;
    // With two digits, 95 becomes 1995 and 24 becomes 2024; a year already written in full is left
    // as it is.
    if (twoDigitYear && year < 100) {
        year += year < kFirstTwoDigitYear ? 2000 : 1900;
    }
    const double seconds = parseDouble(words[parts.size()]).value_or(-1.0);
    // The bound of 61 lets a leap second such as 60.5 through; the -1 of an unreadable number
    // fails.
    return seconds >= 0.0 && seconds < 61.0 ? ruxTime().set(year, month, day, hour, minute, seconds)
                                            : ruxTime();
}

t_rnxObsFile::t_rnxObsFile(QString fileName)
    : t_rnxObsFile(expanded(std::move(fileName)), t_asItStands()) {
    if (_header.interval == 0.0 || !_header.startTime.valid()) {
        completeHeader();
    }
    if (!_header.hasObsTypes()) {
        fail("no observation types");
    }
}

// The tag selects a constructor that never calls completeHeader(). That function builds a second
// reader, which would otherwise build a third, and so on.
t_rnxObsFile::t_rnxObsFile(const QString& path, t_asItStands) : _lines(path) {
    // Anything else would be read as a header without an end.
    const std::optional<std::string_view> first = nextLine();
    if (!first) {
        throw t_rnxError("t_rnxObsFile: " + fileName().toStdString() + " is empty");
    }
    if (!isObservationFileStart(*first)) {
        fail("not a RINEX observation file");
    }
    // The header needs this line too, since it gives the version.
    _lines.putBack();
    _header.read([this] { return nextLine(); });
}

/// A second reader looks ahead, so that the events among the first epochs leave this one alone.
void t_rnxObsFile::completeHeader() {
    t_rnxObsFile ahead(fileName(), t_asItStands());
    // A start time alone needs just the first epoch. The interval then keeps its given value,
    // because the loop below never gets past i = 0.
    const int numEpochs = _header.interval == 0.0 ? kEpochsForInterval : 1;
    ruxTime previous;
    for (int i = 0; i < numEpochs; ++i) {
        const t_rnxEpo* epoch = ahead.nextEpoch();
        // Without an interval in the header, a file with fewer than ten epochs is refused here.
        if (epoch == nullptr) {
            ahead.fail("not enough epochs");
        }
        if (!_header.startTime.valid()) {
            _header.startTime = epoch->tt;
        }
        const double step = epoch->tt - previous;
        // The smallest positive step wins, so gaps do not matter: epochs at 0, 30, 90 and 120 s
        // give 30. At i = 0 there is no previous time to subtract.
        if (i > 0 && step > 0.0 && (_header.interval == 0.0 || step < _header.interval)) {
            _header.interval = step;
        }
        previous = epoch->tt;
    }
}

t_rnxEpo* t_rnxObsFile::nextEpoch() {
    while (const std::optional<std::string_view> line = nextLine()) {
        if (trimmed(*line).empty()) {
            continue;
        }
        if (!_lines.wasTerminated()) {
            _cutShort = true;
            break;
        }
        const bool v3 = isRnxV3(_header.version);
        const std::size_t flagColumn = v3 ? rnx::kFlagColumnV3 : rnx::kFlagColumnV2;
        if (v3 && !line->starts_with('>')) {
            fail("an epoch line was expected");
        }
        const int flag = digitAt(*line, flagColumn);
        // A missing count means an event without lines, but makes an epoch line unreadable.
        const std::optional<int> count = readInt(*line, flagColumn + 1, rnx::kCountWidth);
        if (flag > headerFollows) {
            fail("unhandled flag\n" + std::string(*line));
        }
        if (flag >= antennaMoves) {
            readEvent(count.value_or(0));
            continue;
        }
        _currEpo.tt = parseRnxTime(columns(*line, 1, flagColumn - 1), !v3);
        if (!_currEpo.tt.valid() || count.value_or(-1) < 0) {
            fail("unreadable epoch line");
        }
        // Satellites left from the previous epoch keep their old contents, so the two epoch
        // readers must set each prn and each field before the epoch is handed out.
        _currEpo.rnxSat.resize(*count);
        if (!(v3 ? readEpochV3() : readEpochV2(*line))) {
            _cutShort = true;
            break;
        }
        applyScaleFactors();
        if (flag == powerFailure) {
            flagPowerFailure();
        }
        return &_currEpo;
    }
    return nullptr;
}

void t_rnxObsFile::readEvent(int numLines) {
    // The counter is captured by reference, so the header's reader and the loop after it draw on
    // the same number of lines. With three lines and "END OF HEADER" on the second, the loop
    // consumes the third.
    const auto nextOfEvent = [&] { return numLines-- > 0 ? nextLine() : std::nullopt; };
    _header.read(nextOfEvent);
    while (nextOfEvent()) {
        // The event's lines go on behind one that ends a header.
    }
    // Rises with each event, whether or not the types changed.
    ++_headerRevision;
    if (!_header.hasObsTypes()) {
        fail("no observation types");
    }
}

/// False when the file ends first, as with the next two.
bool t_rnxObsFile::readEpochV2(std::string_view epochLine) {
    std::optional<std::string_view> line = epochLine;
    for (std::size_t i = 0; i < _currEpo.rnxSat.size(); ++i) {
        // A line lists twelve satellites, so the thirteenth (i = 12) has place 0 and fetches a
        // continuation line.
        const std::size_t place = i % rnx::kSatsPerLineV2;
        if (i > 0 && place == 0) {
            line = nextLine();
        }
        if (!line || !_lines.wasTerminated()) {
            return false;
        }
        _currEpo.rnxSat[i].prn =
            parsePrn(columns(*line, rnx::kSatListColumnV2 + place * rnx::kPrnWidth));
    }
    // The values start only after the whole satellite list, hence the second loop.
    for (t_rnxSat& sat : _currEpo.rnxSat) {
        sat.obs.resize(_header.obsTypesV2.size());
        for (std::span<t_rnxValue> rest = sat.obs; !rest.empty();) {
            // Seven types take two lines, of five and two fields. A blank line here still belongs
            // to its satellite and must be consumed.
            const std::size_t count = std::min(rest.size(), rnx::kFieldsPerLineV2);
            line = nextLine();
            if (!line || !readFields(*line, rest.first(count))) {
                return false;
            }
            rest = rest.subspan(count);
        }
    }
    return true;
}

bool t_rnxObsFile::readEpochV3() {
    for (t_rnxSat& sat : _currEpo.rnxSat) {
        const std::optional<std::string_view> line = nextLine();
        if (!line || (!_lines.wasTerminated() && line->size() <= rnx::kPrnWidth)) {
            return false;
        }
        // Must come before the two steps below: the system selects the number of types, and a line
        // too short for substr() throws here.
        sat.prn = parsePrn(*line);
        sat.obs.resize(_header.obsTypes(sat.prn.system).size());
        if (!readFields(line->substr(rnx::kPrnWidth), sat.obs)) {
            return false;
        }
    }
    return true;
}

bool t_rnxObsFile::readFields(std::string_view text, std::span<t_rnxValue> values) const {
    // A last line without its line feed is whole if it ends behind a value.
    const std::size_t lastWidth = text.size() % rnx::kFieldWidth;
    // A value has 14 columns and a field 16. An unterminated text of 30 columns ends right behind
    // its second value and is kept; one of 20 stops inside it.
    if (!_lines.wasTerminated() && lastWidth > 0 && lastWidth < rnx::kValueWidth) {
        return false;
    }
    for (t_rnxValue& field : values) {
        const std::string_view number = trimmed(text.substr(0, rnx::kValueWidth));
        // Fields beyond the end of a short line are set to zero as well, which clears what the
        // previous epoch left there.
        field = {number.empty() ? 0.0 : parseFortranDouble(number).value_or(0.0),
                 digitAt(text, rnx::kValueWidth), digitAt(text, rnx::kValueWidth + 1)};
        text = columns(text, rnx::kFieldWidth);
    }
    return true;
}

void t_rnxObsFile::applyScaleFactors() {
    if (_header.scaleFactors.empty()) {
        return;
    }
    for (t_rnxSat& sat : _currEpo.rnxSat) {
        const std::span<const std::string> types = _header.obsTypes(sat.prn.system);
        for (std::size_t i = 0; i < types.size(); ++i) {
            // The values were sized from the same list of types, so the index fits both. The
            // header reader keeps factors at 1 or more, so this never divides by zero.
            sat.obs[i].value /= _header.scaleFactor(sat.prn.system, types[i]);
        }
    }
}

void t_rnxObsFile::flagPowerFailure() {
    for (t_rnxSat& sat : _currEpo.rnxSat) {
        for (t_rnxValue& field : sat.obs) {
            field.lli |= t_rnxValue::kLockLost;
        }
    }
}

/// From the first three columns of the text.
t_prn t_rnxObsFile::parsePrn(std::string_view text) const {
    const int number = readInt(text, 1, rnx::kPrnWidth - 1).value_or(-1);
    if (text.size() >= rnx::kPrnWidth && number >= 0) {
        // In version 2 a blank system stands for GPS: "  5" is read as G05.
        const char system = text[0] == ' ' && !isRnxV3(_header.version) ? 'G' : text[0];
        if (system >= 'A' && system <= 'Z') {
            return {system, number};
        }
    }
    fail("a satellite was expected");
}

std::optional<std::string_view> t_rnxObsFile::nextLine() {
    const std::optional<std::string_view> line = _lines.next();
    // A read error also ends the lines; without this check it would pass for the end of the file.
    if (!line && !_lines.error().empty()) {
        throw t_rnxError(_lines.error());
    }
    return line;
}

void t_rnxObsFile::fail(const std::string& reason) const {
    // A reason that quotes a line ends with it, so the file name then goes on a line of its own.
    const char* separator = reason.find('\n') == std::string::npos ? " " : "\n";
    throw t_rnxError(formatText("t_rnxObsFile: %s%s(%s, line %ld)", reason.c_str(), separator,
                                qUtf8Printable(fileName()), _lines.lineNumber()));
}
