#include "retrieval/sourcetable.h"

#include "retrieval/casterreply.h"
#include "retrieval/casterrequest.h"
#include "retrieval/ruxnetquery.h"
#include "support/qtbytes.h"

#include <QMap>

#include <atomic>
#include <mutex>

namespace {

/// Keeps hundreds of streams from asking for their source table all at once. The wait for a turn
/// is bounded, or one slow broadcaster would hold up the data of all others.
class t_downloadTurn {
public:
    explicit t_downloadTurn(const t_stopSignal& stop) {
        const t_deadline deadline(kMaxWait);
        do {
            _isMine = !_taken.exchange(true);
        } while (!_isMine && !deadline.expired() && stop.sleep(kRetryInterval));
    }
    ~t_downloadTurn() {
        if (_isMine) {
            _taken = false;
        }
    }
    t_downloadTurn(const t_downloadTurn&) = delete;
    t_downloadTurn& operator=(const t_downloadTurn&) = delete;

private:
    static constexpr std::chrono::seconds kMaxWait{20};
    static constexpr std::chrono::milliseconds kRetryInterval{50};
    static inline std::atomic<bool> _taken = false;

    bool _isMine = false;
};

bool hasStatusOk(std::string_view reply) {
    t_replyHead head;
    head.read(reply);
    return head.statusCode() == kHttpOk;
}

QStringList linesOf(std::string_view text) {
    QStringList lines;
    t_lineSplitter splitter(t_lineReader::kDefaultMaxLength);
    while (const auto line = splitter.next(text)) {
        lines += QString::fromUtf8(toByteArray(*line));
    }
    if (const auto line = splitter.takeRest()) {
        lines += QString::fromUtf8(toByteArray(*line));
    }
    return lines;
}

} // namespace

std::optional<QByteArray> download(const QString& ntripVersion, const QUrl& url,
                                   const t_stopSignal& stop) {
    if (stop.requested()) {
        return std::nullopt;
    }
    const bool isSecure = url.scheme() == "https";
    const bool isVersion1 = !isSecure && ntripVersion != "2" && ntripVersion != "2s";
    const auto transport = makeTransport(isVersion1 ? "1" : isSecure ? "2s" : "2", stop);
    const QByteArray reply = transport->waitForRequestResult(url);
    if (stop.requested() || transport->status() != ruxNetQuery::finished ||
        (isVersion1 && !hasStatusOk(asText(reply)))) {
        return std::nullopt;
    }
    return reply;
}

std::optional<QStringList> downloadSourceTable(const QString& ntripVersion,
                                               const QString& casterHost, int casterPort,
                                               const t_stopSignal& stop) {
    QUrl url;
    url.setScheme(ntripVersion == "2s" ? "https" : "http");
    url.setHost(casterHost);
    url.setPort(casterPort);
    url.setPath("/");
    const std::optional<QByteArray> reply = download(ntripVersion, url, stop);
    return reply ? std::optional(linesOf(asText(*reply))) : std::nullopt;
}

std::optional<QStringList> getFullTable(const QString& ntripVersion, const QString& casterHost,
                                        int casterPort, bool alwaysRead, const t_stopSignal& stop) {
    static std::mutex mutex;
    static QMap<QString, QStringList> allTables;

    if (const std::scoped_lock lock(mutex); !alwaysRead && allTables.contains(casterHost)) {
        return allTables[casterHost];
    }
    const t_downloadTurn turn(stop);
    const auto lines = downloadSourceTable(ntripVersion, casterHost, casterPort, stop);
    if (lines && !lines->filter("ENDSOURCETABLE").isEmpty()) {
        const std::scoped_lock lock(mutex);
        allTables[casterHost] = *lines;
    }
    return lines;
}
