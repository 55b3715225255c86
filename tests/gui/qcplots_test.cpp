/*
 * Checks the quality plots by their files, axis labels and pixels. showQcPlots opens a window for
 * each of three pictures, writes them if a directory is set, and reports failures through a
 * callback that the fixture collects. The remaining tests build single plots directly and read
 * colours or tick labels from them. Times are in hours, counted from a midnight.
 */
#include "reqc/availplot.h"
#include "reqc/dopplot.h"
#include "reqc/polarplot.h"
#include "reqc/qcplots.h"
#include "tests/support/apptest.h"

#include <QApplication>
#include <qwt_scale_div.h>

#include <cmath>

using testing::ElementsAre;

namespace {

constexpr double kMidnight = 24.0 * 59025; ///< [h]

class QcPlots : public AppTest {
protected:
    // Windows outlive the call that shows them, and the first test counts the top-level widgets,
    // so none may be left over.
    ~QcPlots() override { QApplication::closeAllWindows(); }

    void show(const t_plotData& data) {
        showQcPlots(data, [this](const std::string& text) { failures.push_back(text); });
    }

    std::vector<std::string> failures;
};

QStringList labelsOf(const QwtPlot& plot, int axis) {
    QStringList labels;
    for (const double tick : plot.axisScaleDiv(axis).ticks(QwtScaleDiv::MajorTick)) {
        labels << plot.axisScaleDraw(axis)->label(tick).text();
    }
    return labels;
}

} // namespace

TEST_F(QcPlots, AFileWithoutDataStillGetsThreePicturesAndClosedWindowsGo) {
    set("reqcPlotDir", dir.path());
    t_plotData data;
    data.fileName = "/data/site.0010.12o";
    // The only data are two DOP epochs from 01:00 to 01:06. The other plots have nothing to draw
    // but must still take their time axis from these.
    data.dop = {{kMidnight + 1.0, kMidnight + 1.1}, {4, 4}, {0, 0}};
    show(data);

    ASSERT_THAT(dir.names("*.png"),
                ElementsAre("site.0010_A.png", "site.0010_M.png", "site.0010_S.png"));
    EXPECT_GE(QImage(dir.path("site.0010_A.png")).width(), 1000);
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(QApplication::topLevelWidgets().size(), 3);
    // The empty plots show the file's time, not a time axis of their own.
    std::vector<const QwtPlot*> plots;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        for (const QwtPlot* plot : window->findChildren<QwtPlot*>()) {
            plots.push_back(plot);
        }
    }
    ASSERT_EQ(plots.size(), 3);
    for (const QwtPlot* plot : plots) {
        EXPECT_THAT(labelsOf(*plot, QwtPlot::xBottom), testing::Contains("01:00:00"));
    }
    QApplication::closeAllWindows();
    // Closed windows may be deleted by a later event, hence the wait instead of a direct check.
    EXPECT_TRUE(waitUntil([] { return QApplication::topLevelWidgets().isEmpty(); }));
}

TEST_F(QcPlots, EachPictureThatCannotBeWrittenIsReported) {
    show({});
    EXPECT_TRUE(failures.empty()) << "no directory, no pictures";

    set("reqcPlotDir", dir.path("missing"));
    show({});
    EXPECT_THAT(failures, testing::SizeIs(3));
    // The data has no file name, so the picture names start at the underscore.
    EXPECT_THAT(failures, testing::Each(testing::HasSubstr("missing/_")));
}

TEST_F(QcPlots, TheSkyHasNorthAtTheTopAndColoursByValue) {
    t_polarPlot plot("MP1", {0.0, 2.0});
    // Each point is azimuth, zenith distance and value. Two share one place, where the 1.0 must
    // show; the 3.0 lies above the range of 0 to 2 and still gets a colour. The NaN point must not
    // disturb the rest.
    plot.addCurve({{90, 45, 0.0}, {90, 45, 1.0}, {0, 50, 0.5}, {-90, 45, 3.0}, {NAN, 1, NAN}});
    const QImage image = plot.grab().toImage();
    const QPointF zenith = plot.pixelOf(0, 0);
    // Pixels per degree, measured from the zenith to the horizon in the north, which lies above it
    // and so has the smaller y.
    const double degree = (zenith.y() - plot.pixelOf(0, 90).y()) / 90.0;
    const auto colorAt = [&](double right, double up) {
        return image.pixelColor(zenith.x() + right * degree, zenith.y() - up * degree).name();
    };
    EXPECT_EQ(colorAt(45, 0), "#00ff00");
    EXPECT_EQ(colorAt(0, 50), "#00ffff");
    EXPECT_EQ(colorAt(-45, 0), "#ffff00");
}

TEST_F(QcPlots, AxesShowSatellitesAndRoundTimesOfDay) {
    t_availDataMap satellites;
    satellites[{'R', 12}].L1ok = {kMidnight, kMidnight + 23.8};
    satellites[{'E', 11}].L2slip = {kMidnight + 3.0};
    // A satellite without any epochs still gets its row. The data end at 23.8 h, but the axis runs
    // on to the next midnight.
    satellites[{'G', 5}] = {};
    const t_availPlot availability(nullptr, satellites);
    EXPECT_THAT(labelsOf(availability, QwtPlot::yLeft), ElementsAre("E11", "G05", "R12"));
    EXPECT_THAT(labelsOf(availability, QwtPlot::xBottom),
                ElementsAre("00:00:00", "04:00:00", "08:00:00", "12:00:00", "16:00:00", "20:00:00",
                            "00:00:00"));

    const t_dopPlot dop(nullptr, {{kMidnight + 0.1, kMidnight + 0.3}, {23, 25}, {1, 2}});
    EXPECT_EQ(dop.axisScaleDiv(QwtPlot::yLeft).upperBound(), 28.0);
    // The data span 0.1 h to 0.3 h, or 00:06 to 00:18, so a round 00:10 lies inside.
    EXPECT_THAT(labelsOf(dop, QwtPlot::xBottom), testing::IsSupersetOf({"00:10:00"}));
}
