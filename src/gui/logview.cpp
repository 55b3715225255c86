#include "gui/logview.h"

#include "app/ruxutils.h"

#include <QDateTime>
#include <QScrollBar>

t_logView::t_logView() {
    setObjectName("log");
    setWhatsThis("The records of RUX's activities: the state of the communication with the "
                 "broadcasters, problems of the link, and the availability, delay and conversion "
                 "of the streams. Times are UTC. Set a logfile on the General page to keep them.");
}

void t_logView::slotWindowMessage(const QByteArray& msg, bool showOnScreen) {
    constexpr int maxBufferSize = 10000; // characters
    if (!showOnScreen) {
        return;
    }
    QScrollBar* scrollBar = verticalScrollBar();
    const bool following = scrollBar->value() == scrollBar->maximum();

    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText('\n' + currentDateAndTimeUTC().toString("yy-MM-dd hh:mm:ss ") +
                      QString::fromLatin1(msg));
    if (const int excess = cursor.position() - maxBufferSize; excess > 0) {
        cursor.setPosition(0);
        cursor.setPosition(excess, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }

    if (following) {
        scrollBar->setValue(scrollBar->maximum());
    }
}
