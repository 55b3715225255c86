#pragma once

#include <QTextBrowser>

/// A read-only browser that follows every link within itself and starts no other program.
class ruxHtml : public QTextBrowser {
    Q_OBJECT

public:
    ruxHtml();

public slots:
    void slotAnchorClicked(const QUrl& url);
};
