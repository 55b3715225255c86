/*
 * Builds two windows of pictures and text, each with a Close button: the content and the buttons
 * are handed to arrange(), and show() then returns at once without blocking the caller.
 */
#include "gui/infodialogs.h"

#include "gui/ruxhtml.h"

#include <QGridLayout>
#include <QLabel>

namespace {

QLabel* makePicture(const QString& resource) {
    auto* label = new QLabel;
    label->setPixmap(QPixmap(resource));
    return label;
}

} // namespace

ruxAboutDlg::ruxAboutDlg(QWidget* parent) : t_dialog(parent, "About " RUX_NAME) {
    auto* page = new ruxHtml;
    page->setSource(QUrl("qrc:/ruxabout.html"));

    auto* grid = new QGridLayout;
    grid->addWidget(makePicture(":ntrip-logo.png"), 0, 0);
    grid->addWidget(new QLabel(kProgramTitle), 0, 1);
    grid->addWidget(page, 1, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    arrange(grid, {kStretch, makeButton("Close", [this] { close(); })});

    // Because closing deletes the object, the dialog has to be created with new, never on the
    // stack.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(letterWidths(this, 60), letterWidths(this, 60));
    show();
}

ruxFlowchartDlg::ruxFlowchartDlg(QWidget* parent) : t_dialog(parent, "Flow Chart") {
    arrange(makePicture(":ruxflowchart.png"), {makeButton("Close", [this] { close(); }), kStretch});
    setAttribute(Qt::WA_DeleteOnClose);
    show();
}
