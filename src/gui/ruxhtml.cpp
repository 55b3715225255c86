/*
 * Shows the manual's pages with pictures scaled down to fit the view. loadResource() keeps each
 * picture in full size, and resizeEvent() makes new copies from those, so repeated resizing does
 * not blur them.
 */
#include "gui/ruxhtml.h"

#include "gui/resources.h"

#include <QScrollBar>

ruxHtml::ruxHtml() {
    initResources();
    // The browser only reports clicks, and slotAnchorClicked() opens the link whatever its scheme.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &ruxHtml::slotAnchorClicked);
}

void ruxHtml::slotAnchorClicked(const QUrl& url) {
    setSource(url);
}

QVariant ruxHtml::loadResource(int type, const QUrl& name) {
    QVariant resource = QTextBrowser::loadResource(type, name);
    QPixmap picture;
    if (type != QTextDocument::ImageResource || !picture.loadFromData(resource.toByteArray())) {
        return resource;
    }
    _pictures.insert(name, picture);
    return fitted(picture);
}

void ruxHtml::resizeEvent(QResizeEvent* event) {
    for (auto picture = _pictures.cbegin(); picture != _pictures.cend(); ++picture) {
        document()->addResource(QTextDocument::ImageResource, picture.key(), fitted(*picture));
    }
    QTextBrowser::resizeEvent(event); // lays the text out anew
}

// A width in the document would be fixed, and Qt would reach it by dropping pixels.
QPixmap ruxHtml::fitted(const QPixmap& picture) const {
    const int room = maximumViewportSize().width() - verticalScrollBar()->sizeHint().width() -
                     qRound(2 * document()->documentMargin());
    // Pictures are never enlarged: with 500 pixels of room, one of 800 shrinks to 500 and one of
    // 300 stays. Without any room the picture is returned unscaled.
    return room > 0 && picture.width() > room
               ? picture.scaledToWidth(room, Qt::SmoothTransformation)
               : picture;
}
