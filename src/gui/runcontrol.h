#pragma once

#include <QObject>

#include <memory>

class QAction;
class t_postProcessing;
class t_realTimeRun;
class t_reqcWorker;
class t_settingsBinding;

/// Starts, watches and stops the window's three kinds of work, and owns the Start and Stop actions.
///
/// The kinds are independent of one another. The fields choose the one that the actions stand for.
class t_runControl : public QObject {
    Q_OBJECT

public:
    t_runControl(QWidget* window, t_settingsBinding& fields);
    ~t_runControl() override;

    QAction* startAction() const { return _start; }
    QAction* stopAction() const { return _stop; }

    /// Copies the fields into the store, and has a real-time run apply its list of streams.
    void saveOptions();
    void slotStart();
    /// Ends real-time work and waits for the workers, without a question or a report.
    void endAll();

signals:
    /// Its streams start when this signal returns.
    void realTimeStarting(t_realTimeRun& run);

private:
    enum class e_work { realTime, postProcessingPPP, postProcessingReqc };

    e_work chosenWork() const;
    void enableStartStop();

    void startRealTime();
    void slotStop();
    void slotGetThreadsFinished();

    void startPostProcessingPPP();
    void slotPostProgress(int numEpochs);
    void slotFinishedPostProcessingPPP();

    void startPostProcessingReqc();
    void slotFinishedPostProcessingReqc();

    QWidget* const _window;
    t_settingsBinding& _fields;
    QAction* const _start;
    QAction* const _stop;

    // Each is null unless its kind of work is running.
    std::unique_ptr<t_realTimeRun> _realTime;
    std::unique_ptr<t_postProcessing> _pppWorker;
    std::unique_ptr<t_reqcWorker> _reqcWorker;
};
