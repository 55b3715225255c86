#include "output/ruxrinex.h"

#include "app/ruxapp.h"
#include "app/ruxsettings.h"
#include "app/ruxutils.h"
#include "output/fileperiod.h"
#include "output/stationfilenames.h"
#include "output/tornrecord.h"
#include "support/lines.h"
#include "support/numbertext.h"
#include "support/qtbytes.h"
#include "support/script.h"

#include <cmath>

namespace {

constexpr int kFormatNameLength = 6;

/// The special event that closes a file of version 3; one of version 2 has none.
std::string endOfFileEvent(double version) {
    std::string text;
    if (isRnxV3(version)) {
        appendRnxHeaderEvent(text, 1, version);
        text += "END OF FILE\n";
    }
    return text;
}

} // namespace

ruxRinex::ruxRinex(const QByteArray& staID, const QUrl& mountPoint, const QByteArray& latitude,
                   const QByteArray& longitude, const QByteArray& nmea,
                   const QByteArray& ntripVersion, const t_stopSignal* stop)
    : _staID(staID), _mountPoint(mountPoint), _latitude(latitude), _longitude(longitude),
      _nmea(nmea), _rnxScriptName(ruxSettings().path("rnxScript")),
      _sampler(ruxSettings().integer("rnxSampl")), _skeleton(mountPoint, ntripVersion, stop),
      _out(reportFailure),
      _notLater(staID.toStdString() + ": epoch(s) not later than the last of the file", "epoch") {
    _out.continueBehindOthers();
}

ruxRinex::~ruxRinex() {
    while (!_queue.empty()) {
        dumpEpoch();
    }
    if (ruxSettings().outputMode() != t_outputFile::e_mode::append) {
        writeEndOfFile();
    }
    if (const std::optional<std::string> line = _notLater.rest()) {
        ruxApp::instance()->slotMessage(toByteArray(*line), true);
    }
}

void ruxRinex::putObs(const t_obs& obs, const QByteArray& format) {
    if (_format.isEmpty()) {
        _format = format;
    }
    _queue.put(obs);
    while (_queue.frontIsComplete()) {
        dumpEpoch();
    }
}

/// Takes the oldest epoch off the queue, and writes it if it is on the sampling grid.
void ruxRinex::dumpEpoch() {
    const std::vector<t_obs>& observations = _queue.front();
    const ruxTime time = observations.front().time();
    _builder.track(observations);
    if (_sampler.takes(time, _queue.nextTime())) {
        const ruxTime nominalTime(time.gpsw(), std::round(time.gpssec()));
        if (nominalTime >= _nextCloseEpoch || !_out.isOpen()) {
            closeFile();
            openFile(time, toDateTime(nominalTime));
        }
        const std::int64_t timeMs = epochKeyMs(time.gpsw(), time.gpssec());
        if (_lastEpochMs && timeMs <= *_lastEpochMs) {
            skipNotLater(time);
        } else {
            _lastEpochMs = timeMs;
            _text.clear();
            appendRnxEpoch(_text, _builder.build(observations), _version, e_rnxMissing::zero);
            _out.writeNow(_text);
        }
    }
    _queue.pop();
}

void ruxRinex::openFile(const ruxTime& firstEpoch, const QDateTime& nominalTime) {
    const ruxSettings settings;
    const t_filePeriod period = filePeriod(nominalTime, settings.text("rnxIntr"));
    _nextCloseEpoch = fromDateTime(period.end);
    claimNames(settings);
    _skeleton.readSkeleton(_sklName, _header);

    const auto pathWith = [&](const QString& suffix) {
        return _prefix + datedNamePart(nominalTime.date(), period, suffix) + 'O';
    };
    const QString usual = pathWith(_suffix);
    const bool knownForeign = _foreignFiles.contains(usual);
    t_rnxObsHeader header;
    bool opened = openOwnFile(usual, settings.outputMode(), header);
    // A file of another station, as a run with other names may have left, is not continued.
    for (int number = 2; !opened; ++number) {
        const QString suffix = _suffix + '_' + QString::number(number);
        if (!_listedNames.contains(_prefix + suffix) && _otherClaim.take(_prefix + suffix)) {
            opened = openOwnFile(pathWith(suffix), settings.outputMode(), header);
        }
    }
    if (!knownForeign && _foreignFiles.contains(usual)) {
        ruxApp::instance()->slotMessage((QString::fromUtf8(_staID) + ": " + usual +
                                         " holds the epochs of another station, so its own go to " +
                                         _out.path())
                                            .toUtf8(),
                                        true);
    }
    if (_out.isContinued() && adoptHeaderOfFile(header)) {
        return;
    }
    writeHeader(settings.isTicked("rnxV3") ? kRnxVersion3 : kRnxVersion2, firstEpoch);
}

/// The names follow from the station id and those of the configuration, whoever comes first. Also
/// sets the name of the local skeleton.
void ruxRinex::claimNames(const ruxSettings& settings) {
    const QString directory = settings.directory("rnxPath");
    const std::shared_ptr<const t_listedNames> listed = listedNames(settings.list("mountPoints"));
    const t_stationFileNames names = listed->of(_staID);
    _prefix = directory + names.prefix;
    _listedNames.clear();
    if (names.listed) {
        // Only those of the same prefix can be a name that this station's might become.
        for (const t_stationFileNames& other : listed->all()) {
            if (other.prefix == names.prefix) {
                _listedNames.insert(directory + other.prefix + other.suffix);
            }
        }
    }
    _suffix =
        names.listed && _claim.take(_prefix + names.suffix) ? names.suffix : claimSuffix(_prefix);

    const QString skeletonExtension = settings.text("rnxSkel");
    _sklName = skeletonExtension.isEmpty() ? "" : _prefix + _suffix + '.' + skeletonExtension;
}

/// For a station that the configuration does not list, as in a replay, the first to come keeps the
/// plain name; a later one adds the rest of its id, and a number for the same id twice.
QString ruxRinex::claimSuffix(const QString& prefix) {
    if (_claim.take(prefix)) {
        return "";
    }
    const QString rest = '_' + safeFileName(QString::fromUtf8(_staID).mid(kStationNameLength));
    return _claim.takeNumbered(prefix + rest).mid(prefix.size());
}

/// Gives the header of a file that is continued. False, with the file left alone, where it carries
/// the MARKER NAME of another station.
bool ruxRinex::openOwnFile(const QString& path, t_outputFile::e_mode mode, t_rnxObsHeader& header) {
    if (_foreignFiles.contains(path)) {
        return false;
    }
    if (!_out.open(path, mode) || !_out.isContinued()) {
        return true;
    }
    t_lineReader file(path);
    header = {};
    header.read(file);
    // A file without the name tells no station, and is taken as it was before.
    if (header.markerName.empty() || isOwnMarker(header.markerName)) {
        return true;
    }
    _out.close();
    _foreignFiles.insert(path);
    return false;
}

/// Whether a file's MARKER NAME is the one that this writer gives, or the station id.
bool ruxRinex::isOwnMarker(std::string_view marker) const {
    const auto asRead = [](std::string_view name) {
        std::string line;
        appendRnxLine(line, name, "MARKER NAME");
        return std::string(trimmed(columns(line, 0, kRnxContentWidth)));
    };
    return marker == asRead(asText(_staID)) ||
           (!_header.markerName.empty() && marker == asRead(_header.markerName));
}

void ruxRinex::writeHeader(double version, const ruxTime& firstEpoch) {
    t_rnxObsHeader header = _header;
    header.version = _version = version;
    header.startTime = firstEpoch;
    // Whatever a skeleton says, the epochs are in GPS time and the phases as they were sent.
    header.timeSystem = "GPS";
    header.signalRecords.clear();
    if (header.markerName.empty()) {
        header.markerName = asText(_staID);
    }

    header.comments.push_back(_format.left(kFormatNameLength).toStdString() + ' ' +
                              (_mountPoint.host() + _mountPoint.path()).toStdString());
    if (isRnxV3(version) && !header.hasObsTypes()) {
        header.obsTypesV3.clear();
        header.comments.emplace_back("Default set of observation types used");
    }
    if (_nmea == "yes") {
        header.comments.push_back("NMEA LAT=" + _latitude.toStdString() +
                                  " LONG=" + _longitude.toStdString());
    }
    addDefaultObsTypes(header);

    _builder.setHeader(header);
    const ruxApp& app = *ruxApp::instance();
    if (!_out.isContinued()) {
        _out.write(header.write({app.pgmName(), app.userName(), ""}));
    }
}

/// Epochs that are appended must fit the header that the file has, whatever the settings say now.
bool ruxRinex::adoptHeaderOfFile(const t_rnxObsHeader& header) {
    if (!header.hasObsTypes()) {
        return false;
    }
    _out.trimTail([this, &header](std::string_view tail) {
        // The file goes on, so it has not ended.
        const std::string end = endOfFileEvent(header.version);
        const std::size_t cut =
            !end.empty() && tail.ends_with('\n' + end) ? end.size() : tornRnxEpoch(tail, header);
        if (const std::optional<ruxTime> last =
                lastRnxEpoch(tail.substr(0, tail.size() - cut), header)) {
            const std::int64_t lastMs = epochKeyMs(last->gpsw(), last->gpssec());
            _lastEpochMs = std::max(_lastEpochMs.value_or(lastMs), lastMs);
        }
        return cut;
    });
    _version = header.version;
    _builder.setHeader(header);
    return true;
}

void ruxRinex::writeEndOfFile() {
    if (const std::string end = endOfFileEvent(_version); !end.empty()) {
        _out.write(end);
    }
}

/// Tells, paced, of an epoch that would step back in the file or repeat one.
void ruxRinex::skipNotLater(const ruxTime& time) {
    const std::optional<std::string> line = _notLater.count([&] {
        return _staID.toStdString() + ": epoch " +
               dateTimeText(toDateTime(time), u"yyyy-MM-dd hh:mm:ss.zzz") +
               " not later than the last of " + _out.path().toStdString() + ", skipped";
    });
    if (line) {
        ruxApp::instance()->slotMessage(toByteArray(*line), true);
    }
}

/// At the end of a period.
void ruxRinex::closeFile() {
    if (!_out.isOpen()) {
        return;
    }
    writeEndOfFile();
    _out.close();
    if (!_rnxScriptName.isEmpty()) {
        if (const std::string reason = startScript(_rnxScriptName, {_out.path()});
            !reason.empty()) {
            reportFailure("Cannot start rnxScript " + _rnxScriptName.toStdString() + ": " + reason);
        }
    }
}
