#pragma once

#include <QTextBrowser>

/// The "Log" tab: the newest messages, as plain text, since some of them quote a broadcaster.
class t_logView : public QTextBrowser {
public:
    t_logView();

    void slotWindowMessage(const QByteArray& msg, bool showOnScreen);
};
