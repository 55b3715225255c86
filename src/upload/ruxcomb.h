#pragma once

#include "corrections/ruxephuser.h"
#include "upload/combiner.h"

#include <set>

class ruxAntex;
class ruxRtnetDecoder;

/// Combines the correction streams of several analysis centres ("combineStreams") into one, which
/// goes to the uploads and to the real-time PPP client. Used in the main thread only.
class ruxComb : public ruxEphUser {
    Q_OBJECT

public:
    ruxComb();
    /// Epochs that are not yet combined are dropped.
    ~ruxComb() override;

    int nStreams() const { return _combiner.nStreams(); }
    /// Takes a correction line of any stream. Epochs are combined and published from within this.
    void processCorrLine(const QString& staID, const QString& line);

signals:
    void newMessage(const QByteArray& msg, bool showOnScreen);

private:
    void readAntex(const QString& fileName);
    void publish(const ruxTime& time, const t_cmbResults& results);

    t_combiner _combiner;
    std::unique_ptr<ruxAntex> _antex;
    QString _antexFile;
    std::set<t_prn> _toldAntennas; ///< whose antenna the file lacks, told once
    /// Made for the first result, so that no upload connects before it has something to send.
    std::unique_ptr<ruxRtnetDecoder> _rtnetDecoder;
};
