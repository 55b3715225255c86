#include "retrieval/sourcetable.h"

#include "retrieval/casterreply.h"
#include "retrieval/casterrequest.h"
#include "retrieval/ruxnetquery.h"
#include "support/qtbytes.h"

#include <QMap>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace {

constexpr std::chrono::seconds kSharedTableLife(60);
constexpr std::chrono::milliseconds kSharedTablePoll(50);

/// One download of a source table, made by the first stream that asks, for all that ask with it.
struct t_sharedTable {
    std::atomic<bool> done = false;
    // Set before `done`, and constant from then on.
    std::optional<QStringList> lines;
    std::optional<t_deadline> expiry;

    bool isStale() const { return done && expiry->expired(); }
};

/// The broadcaster's current download, and whether the caller is the one to make it.
std::pair<std::shared_ptr<t_sharedTable>, bool> joinDownload(const QString& broadcaster) {
    static std::mutex mutex;
    static std::map<QString, std::shared_ptr<t_sharedTable>> downloads;

    const std::scoped_lock lock(mutex);
    std::erase_if(downloads, [](const auto& entry) { return entry.second->isStale(); });
    const auto [entry, isNew] =
        downloads.try_emplace(broadcaster, std::make_shared<t_sharedTable>());
    return {entry->second, isNew};
}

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
    const auto lines = downloadSourceTable(ntripVersion, casterHost, casterPort, stop);
    if (lines && !lines->filter("ENDSOURCETABLE").isEmpty()) {
        const std::scoped_lock lock(mutex);
        allTables[casterHost] = *lines;
    }
    return lines;
}

std::optional<QStringList> getRecentTable(const QString& ntripVersion, const QString& casterHost,
                                          int casterPort, const t_stopSignal& stop) {
    const auto [table, isMine] =
        joinDownload(ntripVersion + ' ' + casterHost + ' ' + QString::number(casterPort));
    if (isMine) {
        table->lines = downloadSourceTable(ntripVersion, casterHost, casterPort, stop);
        // A download that was stopped says nothing about the broadcaster.
        table->expiry.emplace(stop.requested() ? std::chrono::seconds(0) : kSharedTableLife);
        table->done = true;
    }
    while (!table->done) {
        if (!stop.sleep(kSharedTablePoll)) {
            return std::nullopt;
        }
    }
    return table->lines;
}
