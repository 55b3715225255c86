/*
 * Reads lines up to the epoch asked for, notes the IODs of orbit lines on the way and emits the
 * lines in batches. The first later line is put back into the reader, so the next syncRead()
 * begins with it.
 */
#include "corrections/corrfile.h"

#include "app/ruxutils.h"
#include "corrections/clock_orbit_rtcm.h"
#include "corrections/corr.h"
#include "support/numbertext.h"

#include <utility>

namespace {

/// Observations may begin days into the file; what lies before them goes out in portions.
constexpr int kMaxBatchLines = 50000;

QString expanded(QString fileName) {
    expandEnvVar(fileName);
    return fileName;
}

} // namespace

t_corrFile::t_corrFile(const QString& fileName) : _reader(expanded(fileName)) {}

void t_corrFile::syncRead(const ruxTime& tt) {
    QList<QString> batch;
    while (const auto line = _reader.next()) {
        if (line->empty() || line->starts_with('!')) {
            continue;
        }
        const std::vector<std::string_view> words = splitWords(*line);
        const auto head = t_corrHead::read(words);
        // A line whose head cannot be read has no epoch to compare, and goes out with its
        // neighbours.
        if (head && head->time > tt) {
            _reader.putBack();
            break;
        }
        const auto type = head ? t_ssrType::fromNumber(head->messageType) : std::nullopt;
        if (type && type->hasOrbit() && words.size() > t_corrHead::kNumWords) {
            _corrIODs[head->prn] = parseInt(words[t_corrHead::kNumWords]).value_or(0);
        }
        batch.append(QString::fromLatin1(line->data(), static_cast<int>(line->size())));
        // With 120000 lines due, two batches of 50000 leave here and the last 20000 after the
        // loop.
        if (batch.size() == kMaxBatchLines) {
            emit newCorrections(std::exchange(batch, {}));
        }
    }
    if (!batch.isEmpty()) {
        emit newCorrections(batch);
    }
}
