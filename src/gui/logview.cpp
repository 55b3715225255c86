#include "gui/logview.h"

#include "app/ruxutils.h"

#include <QDateTime>
#include <QScrollBar>

t_logView::t_logView() {
    setObjectName("log");
    setWhatsThis("The records of RUX's activities: the state of the communication with the "
                 "broadcasters, problems of the link, and the availability, delay and conversion "
                 "of the streams. Times are UTC. Set a logfile on the General page to keep them.");
    // The scroll bar learns of new lines only once they are laid out, which waits while the tab is
    // hidden (autoStart starts the streams before the window shows) and lags behind a burst: the
    // bottom is followed wherever it moves, not only where it was when the line came.
    QScrollBar* scrollBar = verticalScrollBar();
    connect(scrollBar, &QScrollBar::rangeChanged, this, [this, scrollBar](int, int maximum) {
        if (_following) {
            scrollBar->setValue(maximum);
        }
    });
    connect(scrollBar, &QScrollBar::valueChanged, this,
            [this, scrollBar](int value) { _following = value == scrollBar->maximum(); });
}

void t_logView::slotWindowMessage(const QByteArray& msg, bool showOnScreen) {
    constexpr int maxBufferSize = 10000; // characters
    if (!showOnScreen) {
        return;
    }
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText('\n' + currentDateAndTimeUTC().toString("yy-MM-dd hh:mm:ss ") +
                      QString::fromLatin1(msg));
    if (const int excess = cursor.position() - maxBufferSize; excess > 0) {
        cursor.setPosition(0);
        cursor.setPosition(excess, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
}
