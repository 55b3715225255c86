/*
 * Writes one product file series, but only while it holds the claim on the file name. The
 * constructor just collects the options; the first write() that has records claims the name and
 * creates the writer for the format.
 */
#include "upload/productfile.h"

#include "app/ruxapp.h"
#include "app/ruxsettings.h"
#include "output/ruxclockrinex.h"
#include "output/ruxsp3.h"

#include <algorithm>
#include <utility>

namespace {

int samplingSec(t_productFile::e_format format, const ruxSettings& settings) {
    if (format == t_productFile::e_format::clockRinex) {
        return settings.integer("uploadSamplClkRnx");
    }
    // The SP3 setting is in minutes, so 5 becomes 300 s. Limiting it before the multiplication
    // keeps the product from overflowing.
    return std::clamp(settings.integer("uploadSamplSp3"), 0, kSecondsPerWeek / 60) * 60;
}

} // namespace

t_productFile::t_productFile(e_format format, const QString& sklFileName) : _format(format) {
    const ruxSettings settings;
    _options = {sklFileName,
                settings.text("uploadIntr"),
                samplingSec(format, settings),
                settings.outputMode(),
                reportFailure,
                [](const std::string& line) {
                    ruxApp::instance()->slotMessage(QByteArray::fromStdString(line), true);
                }};
}

void t_productFile::write(const ruxTime& time, std::span<const t_productRecord> records) {
    if (_options.sklFileName.isEmpty() || records.empty()) {
        return;
    }
    // A refused claim leaves _writer empty: these records are dropped, and the next call tries
    // again, as the name may be free by then.
    if (!_writer) {
        createWriter();
    }
    if (_writer) {
        _writer->write(time, records);
    }
}

void t_productFile::createWriter() {
    if (!_claim.take(_options.sklFileName)) {
        // Should the other writer end, its file is continued.
        _options.mode = t_outputFile::e_mode::append;
        // The exchange returns the former value, so only the first refusal is reported.
        if (!std::exchange(_wasRefused, true)) {
            ruxApp::instance()->slotMessage(
                _options.sklFileName.toUtf8() + " is written by another upload already", true);
        }
    } else if (_format == e_format::sp3) {
        _writer = std::make_unique<ruxSP3>(_options);
    } else {
        _writer = std::make_unique<ruxClockRinex>(_options);
    }
}
