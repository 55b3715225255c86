/*
 * Exchanges request, reply and stream as datagrams on one UDP port, each behind an RTP header.
 * open() sends an HTTP request and checks the reply, which has to fit one datagram; read() then
 * returns payloads. Both wait in receivePayload(), which also sends the keep-alives, marked with
 * the session from the reply.
 */
#include "retrieval/ruxnetqueryudp.h"

#include "retrieval/casterreply.h"
#include "retrieval/casterrequest.h"
#include "retrieval/hostlookup.h"
#include "retrieval/rtpheader.h"
#include "support/qtbytes.h"

namespace {

constexpr std::chrono::seconds kTimeout(20);
// Shorter than kTimeout, so a keep-alive can fall due within a single wait of 20 s.
constexpr std::chrono::seconds kKeepAliveInterval(15);

} // namespace

void ruxNetQueryUdp::open(const QByteArray& gga) {
    const QUrl& url = requestUrl();
    const t_deadline lookup(kTimeout);
    // Takes the first address found; an empty result gives a null address.
    _address = lookUpHost(url.host(), eventWait(), lookup).value(0);
    if (_address.isNull()) {
        fail(aboutStream(lookup.expired() ? "Host lookup timeout" : "Host not found"));
        return;
    }
    if (!_port.open()) {
        fail(aboutStream("Cannot open a UDP port: " + _port.errorText()));
        return;
    }
    send(rtpHeader(e_rtpPayload::request, _session) + "GET " + requestPath(url) + " HTTP/1.1\r\n" +
         hostLine(url, kHttpPort) + kNtripVersionLine + kUserAgentLine + ggaLine(gga) +
         authorizationLine(url) + "Connection: close\r\n\r\n");
    // Set before the wait for the reply, which already looks at this deadline.
    _nextKeepAlive = t_deadline(kKeepAliveInterval);

    // The datagram's end ends its last line.
    const QByteArray reply = receivePayload("Response timeout") + '\n';
    // The status has to be asked, because the added line end keeps the reply from being empty even
    // after a failure.
    if (status() != running) {
        return;
    }
    t_replyHead head;
    std::string_view text = asText(reply);
    head.read(text);
    // A source table may come with a good status, but it is not the stream that was asked for.
    if (head.statusCode() != kHttpOk || head.announcesSourceTable()) {
        fail(aboutStream(
            "Wrong caster response: " +
            shownRefusal({.reply = head.statusLine(), .sentTable = head.announcesSourceTable()})));
    } else if (!head.session().empty()) {
        _session = head.sessionNumber();
    }
}

QByteArray ruxNetQueryUdp::read() {
    return receivePayload("Read timeout");
}

void ruxNetQueryUdp::send(const QByteArray& datagram) {
    _port.send(datagram, _address, requestUrl().port(0));
}

QByteArray ruxNetQueryUdp::receivePayload(const QByteArray& timeoutText) {
    const auto keepAlive = [this] {
        if (_nextKeepAlive.expired()) {
            send(rtpHeader(e_rtpPayload::data, _session));
            _nextKeepAlive = t_deadline(kKeepAliveInterval);
        }
    };
    // The size of 0 lets datagrams without payload through, which the test below needs to see.
    const auto datagram = _port.receive(t_deadline(kTimeout), _address, 0, keepAlive);
    if (!datagram) {
        timeOut(aboutStream(timeoutText));
        return {};
    }
    if (datagram->size() <= kRtpHeaderSize) { // how a broadcaster ends the session
        // Fails without a message. For 12 bytes or fewer the result below is empty, so readBlock()
        // reports the end of the stream.
        fail();
    }
    return datagram->mid(kRtpHeaderSize);
}
