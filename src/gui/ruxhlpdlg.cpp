/*
 * Builds a window around a browser for the manual, with buttons that move through its page
 * history, and shows it at once.
 */
#include "gui/ruxhlpdlg.h"

#include "gui/ruxhtml.h"

#include <QPushButton>

ruxHlpDlg::ruxHlpDlg(QWidget* parent, const QUrl& url) : t_dialog(parent, "Help Contents") {
    auto* browser = new ruxHtml;
    browser->setSource(url);

    QPushButton* backward = makeButton("Backward", [browser] { browser->backward(); });
    QPushButton* forward = makeButton("Forward", [browser] { browser->forward(); });
    // There is no history yet; from here on the browser's own signals switch both buttons.
    backward->setEnabled(false);
    forward->setEnabled(false);
    connect(browser, &QTextBrowser::backwardAvailable, backward, &QWidget::setEnabled);
    connect(browser, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);

    arrange(browser, {backward, forward, makeButton("Close", [this] { close(); })});
    resize(letterWidths(this, 60), letterWidths(this, 60));
    browser->setFocus();
    setAttribute(Qt::WA_DeleteOnClose);
    show();
}
