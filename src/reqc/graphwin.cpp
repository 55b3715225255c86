/*
 * Lays the plots and an optional colour bar out on a white canvas inside a dialog. The canvas
 * serves both outputs: savePNG() renders it into an image of its own size, slotPrint() onto a
 * printer page, scaled to fit.
 */
#include "reqc/graphwin.h"

#include "reqc/colormap.h"
#include "support/qtbytes.h"

#include <QBoxLayout>
#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <qwt_scale_draw.h>
#include <qwt_scale_engine.h>
#include <qwt_scale_widget.h>

#include <algorithm>

namespace {

constexpr int kMinPlotSize = 40; ///< in letters

QWidget* makeColorBar(const t_graphWin::t_colorBar& bar) {
    auto* scale = new QwtScaleWidget(QwtScaleDraw::RightScale);
    QFont bold = scale->font();
    bold.setBold(true);
    QwtText title(bar.title, QwtText::PlainText);
    title.setFont(bold);
    scale->setTitle(title);

    scale->setColorBarEnabled(true);
    // The scale widget takes ownership of the map. The same interval goes into the scale division
    // below, so that labels and colours agree.
    scale->setColorMap(bar.interval, new t_colorMap);
    scale->setScaleDiv(
        QwtLinearScaleEngine().divideScale(bar.interval.minValue(), bar.interval.maxValue(), 8, 5));
    // Room for the first and the last label.
    const int border = letterWidths(scale, 3);
    scale->setBorderDist(border, border);
    // Qwt counts the labels a few pixels short, which only a title beside them hides.
    QwtScaleDraw* draw = scale->scaleDraw();
    draw->setMinimumExtent(draw->extent(scale->font()) + letterWidths(scale, 1));
    return scale;
}

} // namespace

// Adding a plot to a layout of the canvas makes it the canvas's child, which is how the window
// comes to own it.
t_graphWin::t_graphWin(QWidget* parent, const QString& fileName, const std::vector<QWidget*>& plots,
                       const std::optional<t_colorBar>& colorBar)
    : t_dialog(parent, fileName), _fileName(fileName), _canvas(new QWidget(this)) {
    // Black on white in every desktop theme, since the pictures go into reports.
    _canvas->setPalette(QPalette(Qt::white));
    _canvas->setAutoFillBackground(true);

    auto* row = new QHBoxLayout(_canvas);
    row->setSpacing(letterWidths(this, 2));
    // The first of three gets about two fifths of the width, and the column beside it is split 3
    // to 2 in height.
    if (plots.size() == 3) {
        auto* column = new QVBoxLayout;
        row->addWidget(plots[0], 2);
        row->addLayout(column, 3);
        column->addWidget(plots[1], 3);
        column->addWidget(plots[2], 2);
    } else {
        for (QWidget* plot : plots) {
            row->addWidget(plot, 1);
        }
    }
    if (colorBar) {
        row->addWidget(makeColorBar(*colorBar));
    }

    arrange(_canvas, {makeButton("Close", [this] { reject(); }),
                      makeButton("Print", [this] { slotPrint(); })});
    const int plotSize = letterWidths(this, kMinPlotSize);
    setMinimumSize(static_cast<int>(plots.size()) * plotSize, plotSize);
    // Left to itself, Qt keeps a new window to two thirds of the screen.
    resize(sizeHint());
    makeIndependent();
}

void t_graphWin::savePNG(const QString& dirName, const QString& ext, const t_reporter& reporter) {
    if (dirName.isEmpty()) {
        return;
    }
    // The size is the canvas's present one, so the window has to be laid out before. The new
    // image's pixels are undefined until the canvas paints its background over them.
    QImage image(_canvas->size(), QImage::Format_RGB32);
    _canvas->render(&image);
    QBuffer png;
    image.save(&png, "PNG");

    // Only the last suffix goes: "site.a.obs" with "_M.png" becomes "site.a_M.png".
    const QString name = QFileInfo(_fileName).completeBaseName() + (ext.isEmpty() ? ".png" : ext);
    t_outputFile file(reporter);
    file.open(QDir(dirName).filePath(name), t_outputFile::e_mode::truncate);
    file.write(asText(png.data()));
    file.close();
}

void t_graphWin::slotPrint() {
    QPrinter printer(QPrinter::ScreenResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle("Print Plot");
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    QPainter painter(&printer);
    const QSizeF page = painter.viewport().size();
    const QSizeF plots = _canvas->size();
    // The smaller ratio keeps the whole canvas on the page: 1600 x 800 on a page of 800 x 1000
    // gives 0.5, not 1.25.
    const double factor = std::min(page.width() / plots.width(), page.height() / plots.height());
    // Painter transformations act on a point in reverse order: the canvas's centre moves to the
    // origin, is scaled there, and then moves to the middle of the page.
    painter.translate(page.width() / 2.0, page.height() / 2.0);
    painter.scale(factor, factor);
    painter.translate(-plots.width() / 2.0, -plots.height() / 2.0);
    _canvas->render(&painter);
}
