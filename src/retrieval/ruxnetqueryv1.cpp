/*
 * Sends a hand-written HTTP/1.0 GET over TCP and treats the answer in one of two ways. For a
 * stream, open() waits for the parser's verdict and read() delivers the data: receive() passes
 * each block to the parser, and what that gives back waits in _unread. A download bypasses the
 * parser, collects the raw bytes until a read brings nothing, and only then looks at the status.
 */
#include "retrieval/ruxnetqueryv1.h"

#include "retrieval/casterrequest.h"
#include "support/qtbytes.h"

namespace {

constexpr std::chrono::seconds kTimeout(20);
/// A one-shot reply ends when the broadcaster closes, or is silent this long.
constexpr std::chrono::seconds kDownloadSilence(10);

} // namespace

QByteArray ruxNetQueryV1::waitForRequestResult(const QUrl& url) {
    begin(url);
    if (!sendRequest({})) {
        return {};
    }
    const t_deadline end(kDownloadTime);
    QByteArray reply;
    QByteArray block;
    do {
        block = _connection.read(t_deadline(kDownloadSilence));
        reply += block;
        if (reply.size() > kMaxDownloadBytes) {
            fail(aboutDownload("Reply too long"));
            return {};
        }
        // The limit is checked only after a block with data, so a reply that ends just as time
        // runs out is still accepted.
        if (!block.isEmpty() && end.expired()) {
            fail(aboutDownload(tooSlow(reply.size())));
            return {};
        }
    } while (!block.isEmpty());
    t_replyHead head;
    // Parsing works on a view, so reply keeps the status line and header that the caller receives.
    std::string_view text = asText(reply);
    head.read(text);
    if (head.statusCode() != kHttpOk) {
        fail(aboutDownload(head.statusLine().empty()
                               ? QByteArray("No reply")
                               : "server replied: " + shownRefusal({.reply = head.statusLine()})));
        return {};
    }
    stop();
    return reply;
}

void ruxNetQueryV1::open(const QByteArray& gga) {
    if (!sendRequest(gga)) {
        return;
    }
    // One deadline spans the whole header, so a server that trickles bytes cannot prolong the
    // wait.
    const t_deadline deadline(kTimeout);
    while (_reply.verdict() == t_ntrip1Reply::e_verdict::pending) {
        if (receive(deadline)) {
            continue;
        }
        if (_connection.isConnected()) {
            fail(aboutStream("Response timeout"));
        } else if (_reply.received().empty()) {
            fail(aboutStream(_connection.errorText()));
        } else {
            fail(aboutStream("Wrong caster response: " +
                             shownRefusal({.reply = _reply.received(), .closed = true})));
        }
        return;
    }
    if (_reply.isTooLong()) {
        fail(aboutStream("Reply header too long"));
    } else if (_reply.verdict() == t_ntrip1Reply::e_verdict::refused) {
        fail(aboutStream("Wrong caster response: " + shownRefusal({.reply = _reply.refusal()})));
    }
}

QByteArray ruxNetQueryV1::read() {
    const t_deadline deadline(kTimeout);
    // Stream bytes that came with the header already lie in _unread after open(), so the first
    // call may return without reading.
    while (_unread.isEmpty()) {
        if (!receive(deadline)) {
            if (_connection.isConnected()) {
                timeOut(aboutStream("Read timeout"));
            } else {
                fail(aboutStream(_connection.errorText()));
            }
            break;
        }
    }
    return std::exchange(_unread, {});
}

void ruxNetQueryV1::release() {
    _connection.close();
    // An old verdict left here would end the wait in open() before the next reply has come.
    _reply = {};
    _unread.clear();
}

bool ruxNetQueryV1::sendRequest(const QByteArray& gga) {
    const QUrl& url = requestUrl();
    const std::optional<t_endpoint> proxy = configuredProxy();
    if (!_connection.open(proxy.value_or(t_endpoint{url.host(), url.port(kHttpPort)}),
                          t_deadline(kTimeout))) {
        fail(aboutStream(_connection.errorText()));
        return false;
    }

    const QString scheme = url.scheme().isEmpty() ? "http" : url.scheme();
    QByteArray request = "GET " + (proxy ? absoluteUrl(url, scheme) : requestPath(url)) +
                         " HTTP/1.0\r\n" + kUserAgentLine + hostLine(url) + authorizationLine(url) +
                         "\r\n";
    // The position follows the blank line that ends the header, so it travels as the body.
    if (!gga.isEmpty()) {
        request += gga + "\r\n";
    }
    if (!_connection.write(request, t_deadline(kTimeout))) {
        fail(aboutStream("Write timeout"));
        return false;
    }
    return true;
}

// True when bytes arrived, even if the parser gave none of them back as stream data.
bool ruxNetQueryV1::receive(const t_deadline& deadline) {
    const QByteArray block = _connection.read(deadline);
    _unread += toByteArray(_reply.feed(asText(block)));
    return !block.isEmpty();
}
