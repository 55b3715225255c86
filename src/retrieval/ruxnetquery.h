#pragma once

#include "retrieval/casterreply.h"
#include "retrieval/eventwait.h"

#include <QObject>
#include <QUrl>

#include <memory>

/// A way of getting bytes: the base of all transports.
///
/// A transport is made, used and destroyed in one thread, which needs no running event loop. Its
/// calls block, but every wait is bounded, and a request on the stop signal ends it within half a
/// second, with the status `finished` and without a message. Nothing throws.
class ruxNetQuery : public QObject {
    Q_OBJECT

public:
    enum queryStatus {
        idle,     ///< no request made yet
        running,  ///< the stream was accepted and may be read
        finished, ///< stopped, or ended in good order
        failed,
    };

    queryStatus status() const { return _state; }

    /// Opens the stream, and returns when it is `running` or has failed. `gga` may be empty.
    void startRequest(const QUrl& url, const QByteArray& gga);
    /// The next bytes of the stream. Empty when none came in time; the status then tells whether
    /// the transport is still of use.
    QByteArray waitForReadyRead();
    /// A one-shot request, which succeeded if the status is `finished` and no stop was requested.
    /// Only NTRIP versions 1 and 2 serve it; the others do nothing.
    virtual QByteArray waitForRequestResult(const QUrl& /*url*/) { return {}; }
    /// Ends the request at once. Destruction does so too.
    void stop();
    /// Whether the last read brought nothing because the stream was silent for too long, rather
    /// than because it ended or failed otherwise.
    bool readTimedOut() const { return _readTimedOut; }

    /// Makes the last request again, with a new position.
    void sendNMEA(const QByteArray& gga);
    /// The station id that messages about the stream begin with, in place of the mountpoint, which
    /// other streams may have too.
    void setStreamName(const QByteArray& name) { _streamName = name; }

signals:
    /// Already connected to the application's log.
    void newMessage(const QByteArray& msg, bool showOnScreen);

protected:
    /// How long plain TCP, UDP and serial input may be silent before a read gives up.
    static constexpr std::chrono::seconds kPlainPortTimeout{120};
    /// However steadily its reply comes, a one-shot request ends after this.
    static constexpr std::chrono::seconds kDownloadTime{120};

    explicit ruxNetQuery(const t_stopSignal& stop);

    /// Releases the request before, keeps the URL and sets `running`.
    void begin(const QUrl& url);
    /// Releases the request and sets `failed`; the message, if any, is reported.
    void fail(const QByteArray& message = {});
    /// Likewise, when a read has waited in vain.
    void timeOut(const QByteArray& message);
    /// The stream's name, else the mountpoint, or the host when there is none, ": " and the text.
    QByteArray aboutStream(const QByteArray& text) const;
    /// For a one-shot request: where it went, as host, port and path, ": " and the text.
    QByteArray aboutDownload(const QByteArray& text) const;
    /// The refusal as a message gives it, without any part of the request's account.
    QByteArray shownRefusal(const t_refusal& refusal) const;
    /// Why a one-shot request that still brings bytes ends at kDownloadTime.
    static QByteArray tooSlow(int bytes);

    /// Its path begins with "/".
    const QUrl& requestUrl() const { return _requestUrl; }
    t_eventWait& eventWait() { return _eventWait; }

private:
    // What each transport supplies. The first two call fail() when they cannot go on.
    virtual void open(const QByteArray& gga) = 0;
    virtual QByteArray read() = 0;
    virtual void release() = 0;

    queryStatus _state = idle;
    bool _readTimedOut = false;
    QUrl _requestUrl;
    QByteArray _streamName;
    t_eventWait _eventWait;
};

/// The transport for the version token of a mountpoint entry: "2", "2s", "R", "U", "N", "UN" or
/// "S", and NTRIP version 1 for any other. The stop signal must outlive it. A serial port is named
/// by the host as the entry writes it, where one is given, since the URL's is in lower case.
std::unique_ptr<ruxNetQuery> makeTransport(const QByteArray& versionToken, const t_stopSignal& stop,
                                           const QString& writtenHost = {});

/// False for the tokens of plain TCP, plain UDP and serial input, which have no broadcaster.
bool isNtripToken(const QByteArray& versionToken);

/// Whether the transport goes through the HTTP proxy of the settings, when there is one.
bool usesProxy(const QByteArray& versionToken);
