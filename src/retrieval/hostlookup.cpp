#include "retrieval/hostlookup.h"

#include <QUrl>

#include <future>
#include <map>
#include <mutex>
#include <thread>

#include <netdb.h>

using namespace std::chrono_literals;

namespace {

using t_answer = std::shared_future<QList<QHostAddress>>;

constexpr std::chrono::milliseconds kAnswerPoll = 10ms;
/// Longer than the pause between two attempts to connect.
constexpr std::chrono::minutes kLookupLife = 10min;

QList<QHostAddress> askResolver(const QByteArray& name) {
    addrinfo hints = {};
    hints.ai_flags = AI_ADDRCONFIG;
    hints.ai_socktype = SOCK_STREAM;
    QList<QHostAddress> addresses;
    if (addrinfo* first = nullptr; ::getaddrinfo(name.constData(), nullptr, &hints, &first) == 0) {
        for (const addrinfo* entry = first; entry != nullptr; entry = entry->ai_next) {
            addresses << QHostAddress(entry->ai_addr);
        }
        ::freeaddrinfo(first);
    }
    return addresses;
}

/// The lookups whose answer nobody has taken yet. The streams of one host share one, and an answer
/// that comes too late for one attempt to connect serves the next.
class t_openLookups {
public:
    t_answer join(const QString& host) {
        const std::scoped_lock lock(_mutex);
        std::erase_if(_lookups, [](const auto& entry) { return entry.second.expiry.expired(); });
        const auto [entry, isNew] = _lookups.try_emplace(host);
        if (isNew) {
            std::packaged_task task([name = QUrl::toAce(host)] { return askResolver(name); });
            entry->second.answer = task.get_future();
            std::thread(std::move(task)).detach(); // the resolver cannot be interrupted
        }
        return entry->second.answer;
    }

    void close(const QString& host) {
        const std::scoped_lock lock(_mutex);
        _lookups.erase(host);
    }

private:
    struct t_lookup {
        t_answer answer;
        t_deadline expiry{kLookupLife};
    };

    std::mutex _mutex;
    std::map<QString, t_lookup> _lookups;
};

} // namespace

QList<QHostAddress> lookUpHost(const QString& host, t_eventWait& eventWait,
                               const t_deadline& deadline) {
    if (const QHostAddress literal(host); !literal.isNull()) {
        return {literal};
    }
    static t_openLookups lookups;
    const t_answer answer = lookups.join(host);

    QTimer wakeUp; // the answer is no event
    wakeUp.start(kAnswerPoll);
    if (!eventWait.until(deadline,
                         [&] { return answer.wait_for(0s) == std::future_status::ready; })) {
        return {};
    }
    lookups.close(host);
    return answer.get();
}
