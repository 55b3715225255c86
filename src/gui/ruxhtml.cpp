#include "gui/ruxhtml.h"

#include "gui/resources.h"

ruxHtml::ruxHtml() {
    initResources();
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &ruxHtml::slotAnchorClicked);
}

void ruxHtml::slotAnchorClicked(const QUrl& url) {
    setSource(url);
}
