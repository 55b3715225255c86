#pragma once

#include "corrections/ruxephuser.h"
#include "ppp/pppcorrections.h"
#include "ppp/ppplistener.h"
#include "ppp/pppopt.h"
#include "support/outputfile.h"

#include <deque>
#include <functional>

class ruxModel;

/// Positions one receiver: gathers its observations into epochs, gives each satellite its position
/// and clock, and hands the epochs to the estimator.
///
/// All its work runs under the ephemeris store's mutex, and so the signals are emitted under it.
class ruxPPPclient : public ruxEphUser, private t_pppListener {
    Q_OBJECT

public:
    using t_messageHandler = std::function<void(const QByteArray& msg, bool showOnScreen)>;

    /// For a stream: reads the settings, follows the ephemerides and corrections of all streams and
    /// of the combination, and writes its solutions to the log and its warnings through the guard
    /// of repeats. It is made and destroyed in the main thread.
    explicit ruxPPPclient(const QByteArray& staID);
    /// For a caller that hands over the ephemerides and corrections itself. `onMessage` is
    /// connected to newMessage() before the ANTEX file is read.
    ruxPPPclient(const QByteArray& staID, t_pppOpt opt, const t_messageHandler& onMessage,
                 const t_reporter& onFileError);
    ~ruxPPPclient() override;

    /// Hands the warnings, such as an antenna that the ANTEX file lacks or a filter without a
    /// finite result, to `onWarning` in place of newMessage().
    void setWarningHandler(t_reporter onWarning) { _onWarning = std::move(onWarning); }

    /// Takes one satellite's record. The first record of another time completes the epoch before.
    void putNewObs(const t_obs& obs);
    /// Takes the newest epoch as complete, too. Epochs that wait for corrections go on waiting.
    void processHeldEpochs();
    /// Why no epoch so far has given a position; empty once one has.
    std::string whyNoPosition(std::string_view staID) const;
    /// Whether an epoch has got as far as the filter.
    bool filterStarted() const;

public slots:
    void slotNewCorrections(const QList<QString>& corrList);

signals:
    void newMessage(const QByteArray& msg, bool showOnScreen);
    /// The marker's Earth-fixed position [m].
    void newPosition(const ruxTime& time, double x, double y, double z);
    void newNMEAstr(const QByteArray& str);

private:
    ruxPPPclient(const QByteArray& staID, t_pppOpt opt, const t_messageHandler& onMessage,
                 const t_reporter& onFileError, bool connectSlots);

    void emitNewMessage(std::string_view msg, bool showOnScreen) override;
    void emitNewNMEAstr(std::string_view sentence) override;
    void emitWarning(std::string_view msg) override;
    void reportRefusal(std::string_view reason) override;

    void processEpochs();
    bool waitsForCorrections(const t_epoData& epoch) const;
    void processFrontEpoch();
    bool cmpToT(const ruxTime& reception, t_satData& satData) const;

    const t_pppOpt _opt;
    const t_reporter _onFileError;
    t_reporter _onWarning;
    t_pppCorrections _corrections;
    std::deque<t_epoData> _epoData; ///< oldest first
    ruxTime _lastEpoch;             ///< the latest that was taken; unset before the first
    t_outputFile _nmeaFile;
    std::unique_ptr<ruxModel> _model;
    int _epochs = 0; ///< that began
    bool _positioned = false;
};
