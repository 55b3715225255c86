/*
 * Controls a stream by RTSP requests over TCP and receives it as RTP datagrams over UDP. open()
 * sends SETUP, whose reply brings the session, and then PLAY; read() returns datagrams without
 * their header and keeps the session alive while it waits. The session goes with each later
 * request up to the TEARDOWN in release(), and one counter numbers all requests of the object.
 */
#include "retrieval/ruxnetqueryrtp.h"

#include "retrieval/casterrequest.h"
#include "retrieval/rtpheader.h"
#include "support/qtbytes.h"

namespace {

// Holds for each step by itself: connecting, then writing and reading for SETUP and again for
// PLAY, so opening may take 5 times 5 s.
constexpr std::chrono::seconds kStepTimeout(5);
constexpr std::chrono::seconds kReadTimeout(20);
constexpr std::chrono::seconds kKeepAliveInterval(30);
constexpr int kRtspPort = 554;

} // namespace

ruxNetQueryRtp::~ruxNetQueryRtp() {
    // The base destructor can no longer reach this class's release(), so the session is ended
    // here.
    release();
}

void ruxNetQueryRtp::open(const QByteArray& gga) {
    const QUrl& url = requestUrl();
    const std::optional<t_endpoint> proxy = configuredProxy();
    const bool connected = _control.open(
        proxy.value_or(t_endpoint{url.host(), url.port(kRtspPort)}), t_deadline(kStepTimeout));
    _sender = proxy ? QHostAddress() : _control.peerAddress();
    _refusal.clear();
    // The order matters: SETUP tells the broadcaster the local port, which must be open by then,
    // and PLAY needs the session from SETUP. The first failure skips the rest.
    if (!connected || !_data.open() || !setUp(gga) || !play()) {
        fail(aboutStream(connected ? "NetQuery, waiting for connect" + _refusal
                                   : _control.errorText()));
        return;
    }
    emit newMessage(aboutStream("UDP connection established"), true);
    // A deadline of no length has already passed, so the call below sends the first keep-alive at
    // once.
    _nextKeepAlive = t_deadline({});
    keepAlive();
}

QByteArray ruxNetQueryRtp::read() {
    // The size of 13 is the header and one byte of payload. An empty payload would look like
    // silence to waitForReadyRead().
    const std::optional<QByteArray> datagram = _data.receive(
        t_deadline(kReadTimeout), _sender, kRtpHeaderSize + 1, [this] { keepAlive(); });
    if (!datagram) {
        timeOut(aboutStream("Read timeout"));
        return {};
    }
    return datagram->mid(kRtpHeaderSize);
}

void ruxNetQueryRtp::release() {
    // There is a session only after a successful SETUP. Clearing it keeps a repeated release from
    // sending a second TEARDOWN.
    if (!_session.isEmpty()) {
        _control.post(nextSessionRequest("TEARDOWN"));
        _session.clear();
    }
    _control.close();
    _data.close();
}

bool ruxNetQueryRtp::setUp(const QByteArray& gga) {
    const QByteArray lines =
        QByteArray(kNtripVersionLine) + "Ntrip-Component: Ntripclient\r\n" + kUserAgentLine +
        "Transport: RTP/GNSS;unicast;client_port=" + QByteArray::number(_data.localPort()) +
        "\r\n" + authorizationLine(requestUrl()) + ggaLine(gga);
    const t_replyHead reply = exchange(nextRequest("SETUP", lines));
    // SETUP is judged by the session in its reply, not by the status code, since nothing can
    // follow without one.
    if (reply.session().empty()) {
        keepRefusal(reply);
        return false;
    }
    _session = toByteArray(reply.session());
    if (const int port = reply.serverPort(); port != 0) {
        // Opens the way back through firewalls and address translation.
        _data.send(rtpHeader(e_rtpPayload::data, reply.sessionNumber()), _control.peerAddress(),
                   port);
    }
    return true;
}

bool ruxNetQueryRtp::play() {
    const t_replyHead reply = exchange(nextSessionRequest("PLAY"));
    if (reply.statusCode() != kHttpOk) {
        keepRefusal(reply);
        return false;
    }
    return true;
}

void ruxNetQueryRtp::keepAlive() {
    // Replies to the posted requests are not evaluated, and are dropped here so that they do not
    // pile up.
    _control.discardInput();
    if (_nextKeepAlive.expired()) {
        _control.post(nextSessionRequest("GET_PARAMETER"));
        _nextKeepAlive = t_deadline(kKeepAliveInterval);
    }
}

QByteArray ruxNetQueryRtp::nextRequest(const QByteArray& method, const QByteArray& lines) {
    // `lines` must end each of its lines with CR LF; the last pair added here makes the empty line
    // that closes the request.
    return method + ' ' + absoluteUrl(requestUrl(), "rtsp") +
           " RTSP/1.0\r\nCSeq: " + QByteArray::number(++_cseq) + "\r\n" + lines + "\r\n";
}

QByteArray ruxNetQueryRtp::nextSessionRequest(const QByteArray& method) {
    return nextRequest(method, "Session: " + _session + "\r\n");
}

/// The reply, as far as it came.
t_replyHead ruxNetQueryRtp::exchange(const QByteArray& request) {
    t_replyHead head;
    // When the write fails, the head stays empty, and the callers treat that as a refusal.
    if (_control.write(request, t_deadline(kStepTimeout))) {
        _control.readHead(head, t_deadline(kStepTimeout));
    }
    return head;
}

void ruxNetQueryRtp::keepRefusal(const t_replyHead& reply) {
    const bool closed = !_control.isConnected();
    // A status line is quoted if one came, with the closing mentioned only when it cut the reply
    // short. Without one, a closed connection gives its error, and mere silence leaves _refusal
    // empty.
    if (!reply.statusLine().empty()) {
        _refusal = ": " + shownRefusal(
                              {.reply = reply.statusLine(), .closed = closed && !reply.hasEnded()});
    } else if (closed) {
        _refusal = ": " + _control.errorText();
    }
}
