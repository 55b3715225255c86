#pragma once

#include "reqc/plotdata.h"
#include "reqc/reqcworker.h"

#include <semaphore>

/// The worker of the action "Analyze": checks the quality of observation files, writes a report on
/// each into its log, and has them plotted when the application has widgets.
class t_reqcAnalyze final : public t_reqcWorker {
    Q_OBJECT

public:
    explicit t_reqcAnalyze(QObject* parent = nullptr);
    ~t_reqcAnalyze() override;

signals:
    /// Connect it to showQcPlots(). It is emitted in the thread that made the worker, and the
    /// worker waits for it to return: the run ends only when the last file's plots are saved.
    void newPlotData(const t_plotData& data, const t_reporter& reporter);

protected:
    void run() override;
    bool isFurtherOutput(const QString& path) const override;

private:
    std::string nowhereReason() const;
    void analyzeFile(const QString& path, const t_ephs& ephs);
    void handOverPlots(t_plotData data);

    const QString _plotDir;
    std::counting_semaphore<> _plotHandOff{0};
};
