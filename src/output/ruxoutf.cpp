/*
 * Turns a sequence of epochs into files, one for each period. write() drops what is off the grid,
 * has reopen() change the file when its name changes, and passes on only what is later than
 * _lastEpoTime. That mark belongs to the open file: reopen() takes it from a file's tail, write()
 * advances it and closeFile() clears it.
 */
#include "output/ruxoutf.h"

#include "app/ruxconst.h"
#include "app/ruxutils.h"
#include "support/numbertext.h"

#include <QDir>

#include <algorithm>
#include <cmath>

ruxoutf::ruxoutf(const t_options& options, std::string endLine)
    : _intr(options.intr), _sampl(std::max(options.sampl, 0)), _mode(options.mode),
      _endLine(std::move(endLine)), _out(options.reporter), _notice(options.notice),
      _notLater(options.sklFileName.toStdString() +
                    ": epoch(s) not later than the last of the file",
                "epoch") {
    // Without a slash the index is -1, so nameStart is 0 and the empty folder becomes the working
    // directory.
    const int nameStart = options.sklFileName.lastIndexOf('/') + 1;
    QString folder = options.sklFileName.left(nameStart);
    expandEnvVar(folder);
    _path = QDir(folder).absolutePath();

    const QString name = options.sklFileName.mid(nameStart);
    // Split at the first dot: "a${GPSWD}.b.c" gives "a${GPSWD}" and ".b.c", and the period label
    // goes in between.
    _sklBaseName = name.section('.', 0, 0);
    _extension = name.mid(_sklBaseName.size());
}

ruxoutf::~ruxoutf() {
    _out.write(_endLine); // not closed here, so that the file counts as interrupted
    if (const std::optional<std::string> line = _notLater.rest()) {
        _notice(*line);
    }
}

void ruxoutf::write(const ruxTime& time, std::span<const t_productRecord> records) {
    // The comparison is exact: with 30 s, second 60 passes but 60.5 does not. An epoch off the
    // grid opens no file.
    const bool onGrid = _sampl == 0 || std::fmod(time.gpssec(), _sampl) == 0.0;
    if (!onGrid || !reopen(time)) {
        return;
    }
    // Tested after reopen(), which may have just read the last epoch from a continued file.
    if (time == _lastEpoTime) {
        return; // the last one over again, as the source may give it
    }
    if (_lastEpoTime.valid() && time < _lastEpoTime) {
        const std::optional<std::string> line = _notLater.count([&] {
            return _out.path().toStdString() + ": epoch " + time.datestr() + ' ' + time.timestr(1) +
                   " not later than the last of the file, skipped";
        });
        if (line) {
            _notice(*line);
        }
        return;
    }
    _out.writeNow(epochText(time, records));
    _lastEpoTime = time;
}

int ruxoutf::numSec() const {
    // Counted from a midnight, where a period begins, so that its end is a full length away: 3600
    // for one hour.
    const QDateTime midnight = dateAndTimeFromGPSweek(0, 0.0);
    return static_cast<int>(midnight.secsTo(filePeriod(midnight, _intr).end));
}

std::string ruxoutf::dateAndMinute(const ruxTime::t_civil& time) {
    return formatText("%04d %02d %02d %02d %02d", time.year, time.month, time.day, time.hour,
                      time.min);
}

bool ruxoutf::reopen(const ruxTime& time) {
    const t_filePeriod period = filePeriod(toDateTime(time), _intr);
    const QString fileName = resolveFileName(time, period.label);
    if (_out.isOpen() && fileName == _out.path()) {
        return true;
    }
    closeFile();
    if (!_out.open(fileName, _history.modeFor(period, _mode))) {
        return false;
    }
    // An end line is taken off since the file goes on; otherwise only a torn epoch is.
    _out.trimTail([this](std::string_view tail) {
        const std::size_t cut =
            !_endLine.empty() && tail.ends_with(_endLine) ? _endLine.size() : tornEpoch(tail);
        // Only what is later goes on behind it.
        _lastEpoTime = lastEpochOf(tail.substr(0, tail.size() - cut)).value_or(ruxTime());
        return cut;
    });
    // Noted only after a successful open, so that a failed one leaves the history unchanged.
    _history.noteOpened(period);
    if (!_out.isContinued()) {
        _out.write(header(time));
    }
    return true;
}

QString ruxoutf::resolveFileName(const ruxTime& time, const QString& periodLabel) const {
    // Week 1700 and second 180000 give day 2, hence "17002".
    const int dayOfWeek = static_cast<int>(time.gpssec()) / kSecondsPerDay;
    QString name = _sklBaseName;
    name.replace("${GPSWD}", QString::number(time.gpsw()) + QString::number(dayOfWeek));
    // Files of the same day need the label, or reopen() would see one name for all of them.
    if (numSec() < kSecondsPerDay) {
        name += '_' + periodLabel;
    }
    return QDir(_path).filePath(name + _extension);
}

void ruxoutf::closeFile() {
    _out.write(_endLine);
    _out.close();
    _lastEpoTime.reset();
}
