/*
 * Keeps what the transports share: the status of a request, its URL and the wording of messages,
 * while open(), read() and release() come from the derived class. begin() sets `running` before
 * open() is called, so an open() that returns without fail() has succeeded.
 */
#include "retrieval/ruxnetquery.h"

#include "app/ruxapp.h"
#include "retrieval/casterrequest.h"
#include "support/qtbytes.h"

ruxNetQuery::ruxNetQuery(const t_stopSignal& stop) : _eventWait(stop) {
    connect(this, &ruxNetQuery::newMessage, ruxApp::instance(), &ruxApp::slotMessage,
            Qt::DirectConnection);
}

void ruxNetQuery::startRequest(const QUrl& url, const QByteArray& gga) {
    begin(url);
    open(gga);
}

QByteArray ruxNetQuery::waitForReadyRead() {
    if (_state != running) {
        return {};
    }
    _readTimedOut = false;
    const QByteArray data = read();
    // A stop overrides what read() reported, yet bytes already read are returned. After a failed
    // read, release() runs a second time here and must bear that.
    if (_eventWait.stopRequested()) {
        stop();
    } else if (data.isEmpty() && _state == running) {
        _readTimedOut = true; // a transport that waits again on the next read
    }
    return data;
}

void ruxNetQuery::stop() {
    release();
    _state = finished;
}

void ruxNetQuery::sendNMEA(const QByteArray& gga) {
    startRequest(_requestUrl, gga);
}

void ruxNetQuery::begin(const QUrl& url) {
    // Comes before the URL is replaced, since a release may still send a closing request that
    // names the old one.
    release();
    _state = running;
    _requestUrl = url;
    if (!url.path().startsWith('/')) {
        _requestUrl.setPath("/");
    }
}

void ruxNetQuery::fail(const QByteArray& message) {
    // Leaves `finished`, which stands when a stop was requested; the failure is then neither
    // recorded nor reported.
    stop();
    if (_eventWait.stopRequested()) {
        return;
    }
    _state = failed;
    if (!message.isEmpty()) {
        emit newMessage(message, true);
    }
}

void ruxNetQuery::timeOut(const QByteArray& message) {
    fail(message);
    // False when a stop turned the failure into `finished`.
    _readTimedOut = _state == failed;
}

QByteArray ruxNetQuery::aboutStream(const QByteArray& text) const {
    if (!_streamName.isEmpty()) {
        return _streamName + ": " + text;
    }
    // A source table has no mountpoint, and is named by its broadcaster.
    const QString name = _requestUrl.path().mid(1);
    return (name.isEmpty() ? _requestUrl.host() : name).toUtf8() + ": " + text;
}

QByteArray ruxNetQuery::aboutDownload(const QByteArray& text) const {
    QString place = _requestUrl.host();
    // QUrl gives -1 when the URL names no port.
    if (_requestUrl.port() > 0) {
        place += ':' + QString::number(_requestUrl.port());
    }
    if (_requestUrl.path() != "/") {
        place += _requestUrl.path();
    }
    return place.toUtf8() + ": " + text;
}

QByteArray ruxNetQuery::shownRefusal(const t_refusal& refusal) const {
    return toByteArray(refusalText(refusal, accountParts(_requestUrl)));
}

QByteArray ruxNetQuery::tooSlow(int bytes) {
    return "Reply too slow, " + QByteArray::number(bytes) + " bytes in " +
           QByteArray::number(static_cast<int>(kDownloadTime.count())) + " s";
}
