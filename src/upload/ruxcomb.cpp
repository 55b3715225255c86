/*
 * Connects the combination to the application: it reads the options, feeds correction lines to
 * _combiner and distributes the results. For each combined epoch _combiner calls publish(), which
 * turns the results into RTNet text for the upload decoder and correction lines for the PPP
 * client. The ephemerides come from the base class and are shared with _combiner by reference.
 */
#include "upload/ruxcomb.h"

#include "app/ruxapp.h"
#include "app/ruxsettings.h"
#include "ppp/ruxantex.h"
#include "support/qtbytes.h"
#include "upload/cmbentry.h"
#include "upload/cmboutput.h"
#include "upload/ruxrtnetdecoder.h"

namespace {

t_cmbOptions readOptions() {
    const ruxSettings settings;
    t_cmbOptions options;
    for (const QString& entry : settings.list("combineStreams")) {
        // A row that cannot be used is said at the start of the run.
        if (const t_cmbEntry centre = t_cmbEntry::fromString(entry); centre.problem.isEmpty()) {
            options.centres.push_back({centre.mountpoint.toStdString(), centre.name.toStdString()});
        }
    }
    options.singleEpoch = settings.text("cmbMethod") == "Single-Epoch";
    options.useGlonass = settings.isTicked("pppGLONASS");
    // An unusable number leaves the default in place. The sampling must not become 0, as the
    // combiner divides by it.
    if (const int sampling = settings.integer("cmbSampl"); sampling >= 1) {
        options.sampling = sampling;
    }
    if (const double maxResidual = settings.number("cmbMaxres"); maxResidual > 0.0) {
        options.maxResidual = maxResidual;
    }
    return options;
}

} // namespace

// The base class is constructed first, so _eph exists when _combiner takes its reference.
// publish() uses members declared after _combiner, which is fine because it is called only while a
// correction line is processed.
ruxComb::ruxComb()
    : ruxEphUser(true),
      _combiner(
          readOptions(), _eph,
          // A report of every epoch, which the guard of repeats must not thin out.
          [](const std::string& text) { ruxApp::instance()->slotResult(toByteArray(text), false); },
          std::bind_front(&ruxComb::publish, this)) {
    // Has to precede readAntex(), which may already emit a message.
    connect(this, &ruxComb::newMessage, ruxApp::instance(), &ruxApp::slotMessage,
            Qt::DirectConnection);
    if (const QString antex = ruxSettings().path("pppAntex"); nStreams() > 0 && !antex.isEmpty()) {
        readAntex(antex);
    }
}

// Defined here because the unique pointers need the complete types, which the header only
// declares.
ruxComb::~ruxComb() = default;

void ruxComb::readAntex(const QString& fileName) {
    _antexFile = fileName;
    _antex = std::make_unique<ruxAntex>();
    if (_antex->readFile(fileName) != 0) {
        emit newMessage(toByteArray("wrong ANTEX file: " + _antex->error()), true);
        // Without a readable file, publish() passes a null pointer on.
        _antex.reset();
    }
}

void ruxComb::processCorrLine(const QString& staID, const QString& line) {
    // Keeps the ephemerides unchanged while the combiner works with them. The lock is still held
    // when publish() runs.
    const std::scoped_lock lock(_mutex);
    _combiner.processCorrLine(staID.toStdString(), line.toStdString());
}

void ruxComb::publish(const ruxTime& time, const t_cmbResults& results) {
    const t_cmbOutput output = dumpResults(time, results, _antex.get());
    // Named in one line, so that the guard of repeats holds none of them back.
    std::string untold;
    int numUntold = 0;
    for (const t_prn prn : output.antennasNotFound) {
        // The insertion succeeds only for a satellite not yet told. If three antennas are lacking
        // in one epoch and the same three and another in the next, the second message names just
        // the new one.
        if (_toldAntennas.insert(prn).second) {
            untold += ' ' + prn.toString();
            ++numUntold;
        }
    }
    if (numUntold > 0) {
        emit newMessage(toByteArray((numUntold == 1 ? "ANTEX: antenna of" : "ANTEX: antennas of") +
                                    untold + " not found in " + _antexFile.toStdString()),
                        true);
    }

    if (!_rtnetDecoder) {
        _rtnetDecoder = std::make_unique<ruxRtnetDecoder>();
        // The decoder gets the ephemerides before it decodes its first epoch.
        _rtnetDecoder->putEphemerides(_eph);
    }
    std::vector<std::string> errors;
    _rtnetDecoder->Decode(output.rtnetText, errors);

    QList<QString> lines;
    for (const std::string& line : output.corrLines) {
        lines.append(QString::fromStdString(line));
    }
    ruxApp::instance()->sendToPppClient(lines);
}
