#pragma once

#include <QHash>
#include <QPixmap>
#include <QTextBrowser>

/// A read-only browser that follows every link within itself and starts no other program.
/// Pictures shrink to fit its width.
class ruxHtml : public QTextBrowser {
    Q_OBJECT

public:
    ruxHtml();

    QVariant loadResource(int type, const QUrl& name) override;

public slots:
    void slotAnchorClicked(const QUrl& url);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPixmap fitted(const QPixmap& picture) const;

    QHash<QUrl, QPixmap> _pictures; ///< in their full size
};
