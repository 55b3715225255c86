#include "retrieval/sourcetable.h"

#include "app/ruxapp.h"
#include "retrieval/casterreply.h"
#include "retrieval/casterrequest.h"
#include "retrieval/ruxnetquery.h"
#include "support/portnumber.h"
#include "support/qtbytes.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace {

constexpr std::chrono::seconds kSharedTableLife(60);
constexpr std::chrono::milliseconds kSharedTablePoll(50);
/// What QUrl gives for a URL without port, which then takes that of its scheme.
constexpr int kNoPort = -1;

/// A source table as one download brought it, for all that ask while it is recent.
struct t_sharedTable {
    std::atomic<bool> done = false;
    // Set before `done`, and constant from then on.
    std::optional<QStringList> lines;
    std::optional<t_deadline> expiry;

    bool isStale() const { return done && expiry->expired(); }
};

std::mutex tablesMutex;
/// The last table of each broadcaster, whoever read it.
std::map<QString, std::shared_ptr<t_sharedTable>> tables;

QString broadcasterOf(const QString& casterHost, int casterPort) {
    return casterHost + ':' + QString::number(casterPort);
}

/// The broadcaster's recent table or current download, and whether the caller is to make a new one.
std::pair<std::shared_ptr<t_sharedTable>, bool> joinDownload(const QString& broadcaster) {
    const std::scoped_lock lock(tablesMutex);
    std::shared_ptr<t_sharedTable>& table = tables[broadcaster];
    const bool isNew = !table || table->isStale();
    if (isNew) {
        table = std::make_shared<t_sharedTable>();
    }
    return {table, isNew};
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

/// A broadcaster ends its table with this line, so a table without it was cut short.
bool endsTheTable(const QStringList& lines) {
    const auto last = std::find_if(lines.crbegin(), lines.crend(),
                                   [](const QString& line) { return !line.trimmed().isEmpty(); });
    return last != lines.crend() && last->trimmed() == "ENDSOURCETABLE";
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
    // Version 1 has failed too unless the status was 200.
    if (stop.requested() || transport->status() != ruxNetQuery::finished) {
        return std::nullopt;
    }
    return reply;
}

namespace {

struct t_tableDownload {
    std::optional<QStringList> lines;
    bool cutShort = false; ///< a table came, but without its end
};

t_tableDownload fetchTable(const QString& ntripVersion, const QString& casterHost, int casterPort,
                           const t_stopSignal& stop) {
    // QUrl would drop a port outside 1-65535 and let the request go to the default one.
    if (const std::string problem = casterPort == kNoPort ? "" : portProblem(casterPort);
        !problem.empty()) {
        ruxApp::instance()->slotMessage(
            casterHost.toUtf8() + ": " + toByteArray(problem) + ", not downloaded", true);
        return {};
    }
    QUrl url;
    url.setScheme(ntripVersion == "2s" ? "https" : "http");
    url.setHost(casterHost);
    url.setPort(casterPort);
    url.setPath("/");
    const std::optional<QByteArray> reply = download(ntripVersion, url, stop);
    if (!reply) {
        return {};
    }
    QStringList lines = linesOf(asText(*reply));
    if (!endsTheTable(lines)) {
        ruxApp::instance()->slotMessage(
            broadcasterOf(casterHost, casterPort).toUtf8() + ": Incomplete source table, " +
                QByteArray::number(reply->size()) + " bytes arrived without ENDSOURCETABLE",
            true);
        return {.lines = std::nullopt, .cutShort = true};
    }
    return {.lines = std::move(lines)};
}

} // namespace

std::optional<QStringList> downloadSourceTable(const QString& ntripVersion,
                                               const QString& casterHost, int casterPort,
                                               const t_stopSignal& stop) {
    return fetchTable(ntripVersion, casterHost, casterPort, stop).lines;
}

std::optional<QStringList> getFullTable(const QString& ntripVersion, const QString& casterHost,
                                        int casterPort, bool alwaysRead, const t_stopSignal& stop) {
    const QString broadcaster = broadcasterOf(casterHost, casterPort);
    if (const std::scoped_lock lock(tablesMutex); !alwaysRead && tables.contains(broadcaster)) {
        if (const t_sharedTable& last = *tables[broadcaster]; last.done && last.lines) {
            return last.lines;
        }
    }
    const auto lines = downloadSourceTable(ntripVersion, casterHost, casterPort, stop);
    if (lines) {
        auto table = std::make_shared<t_sharedTable>();
        table->lines = lines;
        table->expiry.emplace(kSharedTableLife);
        table->done = true;
        const std::scoped_lock lock(tablesMutex);
        tables[broadcaster] = std::move(table);
    }
    return lines;
}

std::optional<QStringList> getRecentTable(const QString& ntripVersion, const QString& casterHost,
                                          int casterPort, const t_stopSignal& stop) {
    const auto [table, isMine] = joinDownload(broadcasterOf(casterHost, casterPort));
    if (isMine) {
        t_tableDownload result = fetchTable(ntripVersion, casterHost, casterPort, stop);
        table->lines = std::move(result.lines);
        // A download that was stopped says nothing about the broadcaster, and one that was cut
        // short may be whole when it is tried again.
        const bool isKept = !stop.requested() && !result.cutShort;
        table->expiry.emplace(isKept ? kSharedTableLife : std::chrono::seconds(0));
        table->done = true;
    }
    while (!table->done) {
        if (!stop.sleep(kSharedTablePoll)) {
            return std::nullopt;
        }
    }
    return table->lines;
}
