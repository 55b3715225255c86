/*
 * Takes decoded ephemerides of GPS, GLONASS and Galileo, writes the new ones to RINEX navigation
 * files and sends them to the clients of a port. Each put() first calls followInterval(), which
 * reads the options and opens the files that are due, then checks the record and hands it to
 * publish(). The map _kept decides what is new for the files; it is emptied when files change, so
 * that a fresh file receives the known satellites again.
 */
#include "app/ephemerishub.h"

#include "app/ruxapp.h"
#include "app/ruxsettings.h"
#include "app/ruxutils.h"
#include "corrections/navrecord.h"
#include "output/tornrecord.h"
#include "support/numbertext.h"
#include "support/qtbytes.h"

#include <cstdio>
#include <utility>

namespace {

constexpr int kNumGalileoSatellites = 36;
constexpr double kRecordVersion2 = 2.11;
constexpr double kRecordVersion3 = 3.01;

// The extension ends the file name, and the system tells tornNavRecord() which record layout to
// expect at the end of a continued file.
struct t_navFileKind {
    char extension;
    char system;
    double version;
    const char* type;
    QStringView datePattern;
};
constexpr t_navFileKind kMixedFile = {'P', 'M', 3.0, "N: GNSS NAV DATA    M: Mixed",
                                      u"yyyyMMdd hhmmss UTC"};
constexpr t_navFileKind kGpsFile = {'N', 'G', 2.1, "N: GPS NAV DATA", u"dd-MMM-yyyy"};
constexpr t_navFileKind kGlonassFile = {'G', 'R', 2.1, "G: GLONASS NAV DATA", u"dd-MMM-yyyy"};

// A file that is continued already has its header, so only a torn last record is cut off. If
// opening fails, the file stays closed and followInterval() tries again.
void openNavFile(t_outputFile& file, const QString& stem, const t_navFileKind& kind,
                 t_outputFile::e_mode mode, const QDateTime& now) {
    if (!file.open(stem + kind.extension, mode)) {
        return;
    }
    if (file.isContinued()) {
        file.trimTail([&kind](std::string_view tail) { return tornNavRecord(tail, kind.system); });
        return;
    }
    const ruxApp& app = *ruxApp::instance();
    // RINEX wants the label of a header line to start in column 61, hence the widths: 9 + 11 + 40
    // = 60.
    file.writeNow(formatText("%9.2f%11s%-40sRINEX VERSION / TYPE\n"
                             "%s%s%-20sPGM / RUN BY / DATE\n"
                             "%60sEND OF HEADER\n",
                             kind.version, "", kind.type, app.pgmName().c_str(),
                             app.userName().c_str(), dateTimeText(now, kind.datePattern).c_str(),
                             ""));
}

/// Receivers have sent the two test satellites as 51 and 52.
int galileoSlot(int satellite) {
    return satellite == 51 ? 1 : (satellite == 52 ? 16 : satellite);
}

void printDayChange(const glonassephemeris& record, const ruxTime& decoded, const t_eph& eph) {
    const auto text = [](const ruxTime& time) { return time.datestr() + ' ' + time.timestr(); };
    std::printf("GLONASS %d Time Changed at %s\nold: %s\nnew: %s\neph: %d %d %d\n"
                "ww, tow (old): %d %.0f\nww, tow (new): %d %.0f\n\n",
                record.almanacNumber, text(eph.receptDateTime()).c_str(), text(decoded).c_str(),
                text(eph.TOC()).c_str(), record.GPSweek, record.GPStow, record.tb, decoded.gpsw(),
                decoded.gpssec(), eph.TOC().gpsw(), eph.TOC().gpssec());
    // Flushed so that the text appears at once even when standard output is a pipe or a file.
    std::fflush(stdout);
}

} // namespace

t_ephemerisHub::t_ephemerisHub(t_portReport portReport)
    : _mainFile(reportFailure), _glonassFile(reportFailure),
      _port("ephemeris port", std::move(portReport)) {
    // A file that is continued, as by a second replay into its folder, takes no record twice.
    for (t_outputFile* file : {&_mainFile, &_glonassFile}) {
        file->keepOrder(navFileOrder([](const std::string& line) {
            ruxApp::instance()->slotMessage(toByteArray(line), true);
        }));
    }
    // Qt has to know these types to carry them through queued connections between threads.
    qRegisterMetaType<gpsephemeris>();
    qRegisterMetaType<glonassephemeris>();
    qRegisterMetaType<galileoephemeris>();
}

void t_ephemerisHub::put(const gpsephemeris& record) {
    const ruxTime now = currentGPSTime();
    followInterval(now);
    const auto eph = std::make_shared<t_ephGPS>(record, now);
    if (eph->ok() && record.satellite <= kNumGpsSatellites) {
        // This has to come before publish(), which may replace the kept ephemeris that the new one
        // is compared with.
        checkEphemeris(*eph);
        publish(eph, eph->prn());
    }
}

void t_ephemerisHub::put(const glonassephemeris& record) {
    const ruxTime now = currentGPSTime();
    followInterval(now);
    const auto eph = std::make_shared<t_ephGlo>(record, now);
    if (!eph->ok() || record.almanacNumber > kNumGlonassSlots) {
        return;
    }
    const ruxTime decoded = t_ephGlo::decodedTime(record);
    // The time that t_ephGlo settles on can differ from the decoded one; the difference is printed
    // in batch mode only, and the record is published either way.
    if (eph->TOC() != decoded && ruxApp::instance()->mode() == ruxApp::batchMode) {
        printDayChange(record, decoded, *eph);
    }
    publish(eph, eph->prn());
}

void t_ephemerisHub::put(const galileoephemeris& record, const QString& staID) {
    const ruxTime now = currentGPSTime();
    followInterval(now);
    const int slot = galileoSlot(record.satellite);
    // Checked after the mapping, so 51 and 52 pass as 1 and 16, while 0, 37 or 53 is reported
    // under its received number and dropped.
    if (slot < 1 || slot > kNumGalileoSatellites) {
        const QByteArray about = staID.isEmpty() ? QByteArray() : staID.toUtf8() + ": ";
        ruxApp::instance()->slotMessage(
            about + "Wrong Galileo Satellite Number " + QByteArray::number(record.satellite), true);
        return;
    }
    if (const auto eph = std::make_shared<t_ephGal>(record, now); eph->ok()) {
        // The key is built from the mapped slot, so a satellite sent as 52 is kept as E16,
        // together with records that were sent as 16.
        publish(eph, {'E', slot});
    }
}

// Relies on followInterval() having set _options. The file gets a record only if _kept takes it as
// new, whereas the port's clients also get repeated ones, and in version 3 whatever the files use.
void t_ephemerisHub::publish(const t_ephPtr& eph, t_prn key) {
    if (_kept[key].put(eph)) {
        if (t_outputFile* file = fileFor(eph->type()); file && file->isOpen()) {
            file->writeNow(eph->toString(_options->version3 ? kRecordVersion3 : kRecordVersion2));
        }
    }
    if (_port.hasClients()) {
        _port.send(eph->toString(kRecordVersion3));
    }
}

// A record that arrives later opens the files again, as followInterval() looks for closed ones.
void t_ephemerisHub::closeFiles() {
    _mainFile.close();
    _glonassFile.close();
}

/// Logs when two streams disagree about the same clock polynomial.
void t_ephemerisHub::checkEphemeris(const t_ephGPS& eph) const {
    const auto pair = _kept.find(eph.prn());
    // Polynomials are comparable only for the same reference time; a different one is just an
    // older or newer set.
    if (pair == _kept.end() || pair->second.last->TOC() != eph.TOC()) {
        return;
    }
    const t_keplerElements& kept = static_cast<const t_ephGPS&>(*pair->second.last).elements();
    const t_keplerElements& other = eph.elements();
    if (kept.af0 != other.af0 || kept.af1 != other.af1 || kept.af2 != other.af2) {
        ruxApp::instance()->logOnly(
            dateTimeText(toDateTime(eph.receptDateTime()), u"yyyy-MM-ddThh:mm:ss") +
            formatText(" %d EPH DIFFERS\n", eph.prn().number));
    }
}

void t_ephemerisHub::followInterval(const ruxTime& now) {
    const ruxSettings settings;
    // Read once, at the first record: later changes of "ephPath" and "ephV3" have no effect, while
    // the interval and the output mode are read anew for each record.
    if (!_options) {
        _options = {settings.directory("ephPath"), settings.isTicked("ephV3")};
    }
    // Without a directory no file is opened, but records still reach the port.
    if (_options->directory.isEmpty()) {
        return;
    }

    const QDateTime time = toDateTime(now);
    const t_filePeriod period = filePeriod(time, settings.text("ephIntr"));
    const QString stem = _options->directory + "BRDC" + datedNamePart(time.date(), period);
    // Stores the new stem and compares it with the one before, so this is true for the first
    // record and whenever the interval changes.
    const bool isNew = std::exchange(_fileStem, stem) != stem;
    // Asked before this opening is noted, so that the answer rests on earlier openings alone.
    const t_outputFile::e_mode mode = _history.modeFor(period, settings.outputMode());
    _history.noteOpened(period);

    // A file that could not be made, on a full disk say, is tried again.
    const auto follow = [&](t_outputFile& file, const t_navFileKind& kind) {
        if (isNew || !file.isOpen()) {
            openNavFile(file, stem, kind, mode, time);
            // A retry that fails within the same interval leaves _kept alone; otherwise it would
            // be emptied at each record while the disk is full.
            if (isNew || file.isOpen()) {
                _kept.clear();
            }
        }
    };
    follow(_mainFile, _options->version3 ? kMixedFile : kGpsFile);
    if (!_options->version3) {
        follow(_glonassFile, kGlonassFile);
    }
}

// Version 3 mixes all systems in one file. Version 2 has one file for GPS and one for GLONASS, so
// Galileo gets none and goes to the port alone.
t_outputFile* t_ephemerisHub::fileFor(t_eph::e_type type) {
    if (_options->version3 || type == t_eph::GPS) {
        return &_mainFile;
    }
    return type == t_eph::GLONASS ? &_glonassFile : nullptr;
}
