#pragma once

#include "gui/dialog.h"
#include "support/outputfile.h"

#include <qwt_interval.h>

#include <optional>
#include <vector>

/// A window of quality-check plots, which it can print and save. It deletes itself when closed.
class t_graphWin : public t_dialog {
    Q_OBJECT

public:
    struct t_colorBar {
        QString title;
        QwtInterval interval;
    };

    /// Takes the plots over. They stand side by side, but of three the last two are stacked.
    t_graphWin(QWidget* parent, const QString& fileName, const std::vector<QWidget*>& plots,
               const std::optional<t_colorBar>& colorBar = {});

    /// Writes the plots into `dirName`, unless that is empty, under the observation file's base
    /// name with the ending `ext`.
    void savePNG(const QString& dirName, const QString& ext, const t_reporter& reporter);

private:
    void slotPrint();

    QString _fileName;
    QWidget* _canvas;
};
