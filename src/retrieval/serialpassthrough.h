#pragma once

#include "retrieval/eventwait.h"
#include "retrieval/ggafinder.h"
#include "retrieval/serialline.h"
#include "support/outputfile.h"

/// Feeds the stream "serialMountPoint" to a receiver on a serial port, and keeps the receiver's
/// position for the broadcaster. A port that is missing or fails is opened again.
///
/// It is made, used and destroyed in the stream's thread.
class t_serialPassThrough {
public:
    /// Null for any other stream.
    static std::unique_ptr<t_serialPassThrough> makeFor(const QByteArray& staID,
                                                        const t_stopSignal& stop);

    t_serialPassThrough(const QByteArray& staID, const t_stopSignal& stop);
    ~t_serialPassThrough();

    void write(const QByteArray& block);

    /// Whether the position comes from the receiver, and not from the mountpoint entry.
    bool relaysPosition() const { return _autoRelay; }
    /// The newest GGA sentence, for a new connection; empty when the receiver has sent none.
    QByteArray positionForConnection();
    /// A sentence with which to restart the running request, or else empty. A restart loses data,
    /// so one is given at most once a minute.
    QByteArray positionForRestart();

private:
    bool openPort(QString& whyNot);
    void poll();
    void takeInput();
    QByteArray handOutPosition();
    void report(const QByteArray& text) const;

    const QByteArray _stationId;
    const t_serialLine _line;
    const bool _autoRelay;
    t_outputFile _nmeaFile;
    t_eventWait _eventWait;

    std::unique_ptr<QSerialPort> _port;
    t_deadline _nextOpening{{}};
    bool _reportedBacklog = false;

    t_ggaFinder _finder;
    QByteArray _position;
    bool _positionIsNew = false;
    t_deadline _firstPosition;
    t_deadline _nextRestart{{}};
};
