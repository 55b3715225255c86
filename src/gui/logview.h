#pragma once

#include <QTextBrowser>

/// The "Log" tab: the newest messages, as plain text, since some of them quote a broadcaster.
///
/// It keeps the newest line in view until the user scrolls up, and again once they scroll back to
/// the bottom.
class t_logView : public QTextBrowser {
public:
    t_logView();

    void slotWindowMessage(const QByteArray& msg, bool showOnScreen);

private:
    bool _following = true;
};
