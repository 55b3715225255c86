#pragma once

#include "retrieval/epochcheck.h"
#include "retrieval/latencychecker.h"
#include "retrieval/mountpoint.h"
#include "retrieval/rtcmscan.h"
#include "support/reportpace.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class GPSDecoder;
class ruxGetThread;
class ruxPPPclient;
class t_stopSignal;
struct t_streamFormat;

/// The way of one station's bytes: its decoder, the checks, and all that takes its observations.
/// It speaks through the signals of its thread.
class t_station {
public:
    t_station(ruxGetThread& thread, const t_stopSignal& stop, const t_mountPoint& mountPoint,
              const t_streamFormat& format, bool replay);
    /// Writes what is held, and closes the station's files.
    ~t_station();

    void process(const QByteArray& block);
    /// To be called when connecting has failed or a read has brought nothing.
    void interrupted();

private:
    void startPositioning();
    void monitorBlock(bool decoded);
    void watchDecoding(bool decoded);
    void dropRejectedObservations();
    void reportHeldBack(bool atEnd);

    ruxGetThread& _thread;
    const QByteArray _staID;
    const QByteArray _formatText;
    const bool _decodesAnyBytes;
    const bool _replay;
    std::unique_ptr<GPSDecoder> _decoder;
    std::vector<std::string> _errorLines;
    t_epochCheck _epochCheck;
    std::optional<latencyChecker> _monitor; ///< none in a replay
    t_rtcmScan _scan{_staID};
    // Each may come for every record, and may for days.
    t_pacedReport _wrongEpochs;
    t_pacedReport _oldObservations;
    t_pacedReport _repeatedObservations;
    std::optional<t_clock::t_duration> _undecodedSince; ///< monotonic; bytes came, none decoded
    bool _saidUndecoded = false;
    std::unique_ptr<ruxPPPclient> _pppClient; ///< only for the station of "pppMount"
};
