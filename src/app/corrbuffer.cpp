/*
 * Holds correction lines by second until "corrTime" has passed in the data's own time, then emits
 * them and sends them to the port's clients.
 */
#include "app/corrbuffer.h"

#include "app/ruxsettings.h"
#include "support/qtbytes.h"

#include <algorithm>
#include <limits>

namespace {

/// Only a stream that repeats one epoch without end fills a second so far.
constexpr int kMaxLinesOfSecond = 20000;

} // namespace

std::optional<long> t_corrBuffer::add(const QString& line, long coTime) {
    const long corrTime = std::max(ruxSettings().integer("corrTime"), 0);
    const long released = _lastDumpCoSec.value_or(coTime - 1);
    if (corrTime > 0 && coTime <= released) {
        // With "corrTime" 5 and a newest second of 105, 100 is released; a line of 98 is 100 - 98
        // + 5 = 7 seconds old.
        return released - coTime + corrTime;
    }
    // The maximum keeps a late but still accepted line from moving the limit back.
    _lastDumpCoSec = corrTime > 0 ? std::max(released, coTime - corrTime) : released;

    QList<QString>& lines = _corrs[coTime];
    lines.prepend(line);
    if (lines.size() > kMaxLinesOfSecond) {
        lines.removeLast();
    }
    // Without a waiting time, everything goes out at once.
    releaseUpTo(corrTime > 0 ? coTime - corrTime : std::numeric_limits<long>::max());
    return std::nullopt;
}

void t_corrBuffer::releaseUpTo(long lastSecond) {
    while (!_corrs.empty() && _corrs.begin()->first <= lastSecond) {
        // The second leaves the map before its lines are emitted, so receivers never see it half
        // released.
        dumpCorrs(_corrs.extract(_corrs.begin()).mapped());
    }
}

void t_corrBuffer::dumpCorrs(const QList<QString>& lines) {
    emit newCorrections(lines);
    if (_port.hasClients()) {
        QByteArray text;
        for (const QString& line : lines) {
            text += line.toLatin1() + '\n';
        }
        _port.send(asText(text));
    }
}
