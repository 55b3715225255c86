#pragma once

#include <QObject>

#include <map>
#include <string>
#include <vector>

class GPSDecoder;
struct t_antInfo;
struct t_obs;

/// Whether "miscMount" asks for this station's scan and latency lines.
bool isScannedStation(const QByteArray& staID);

/// Logs what a stream carries: message numbers, observation types and antenna data.
class t_rtcmScan : public QObject {
    Q_OBJECT

public:
    explicit t_rtcmScan(const QByteArray& staID);

    /// Reports the decoder's results of the last block, while "scanRTCM" is ticked.
    void scanRTCM(const GPSDecoder& decoder);

signals:
    void newMessage(const QByteArray& msg, bool showOnScreen);
    void newAntCrd(const QByteArray& staID, double xx, double yy, double zz, double hh,
                   const QByteArray& antType);

private:
    void reportNewTypes(const t_obs& obs);
    void reportPosition(const t_antInfo& antenna);
    void report(const std::string& text);

    const QByteArray _stationId;
    const bool _isScanned;
    std::map<char, std::vector<std::string>> _obsTypesBySystem;
};
