#pragma once

#include "support/stopsignal.h"
#include "upload/sourceconnection.h"

#include <QThread>

#include <mutex>
#include <optional>
#include <string>

/// An NTRIP version 1 source: a thread that keeps its connection open and, once a period, sends
/// the whole output buffer, whether that has changed or not, or only a buffer that it has not sent.
class ruxUploadCaster : public QThread {
    Q_OBJECT

public:
    /// The period [s] is brought into the range 5 to 60. The owner calls start(); without a
    /// mountpoint the thread ends at once, and without a host or a port in 1-65535 it says so and
    /// ends.
    ruxUploadCaster(t_uploadTarget target, int periodSec, bool sendsEachBufferOnce = false);
    /// Stops the thread and waits for it, for well under a second.
    ~ruxUploadCaster() override;

    /// Replaces the buffer, from any thread. `essential` is the part of it, if any, that later
    /// buffers depend on: it goes out ahead of them until it has been sent once or is superseded.
    void setOutBuffer(std::string buffer, std::string essential = {});
    /// Lets many connections end at the same time, before each is destroyed.
    void requestStop() { _stop.request(); }

signals:
    // All are emitted in the upload thread, with no lock held.

    void newMessage(const QByteArray& msg, bool showOnScreen);
    /// The last chance to set the buffer that is sent next.
    void aboutToSend();
    /// After each send, with the mountpoint.
    void newBytes(const QByteArray& staID, double nbyte);

protected:
    void run() override;

private:
    /// Nothing when the buffer has been sent and is to go out once.
    std::optional<std::string> takeOutput();

    const t_uploadTarget _target;
    const std::chrono::seconds _period;
    const bool _sendsEachBufferOnce;
    t_stopSignal _stop;

    std::mutex _mutex;
    std::string _outBuffer;
    std::string _unsentEssential;
    bool _bufferHoldsEssential = false;
    bool _bufferIsUnsent = false;
};
