/*
 * Drives the byte counter and the three charts through their slots and checks the text, scale or
 * pixels that result. Where a chart exposes its scale, the tests compare labels and limits; the
 * position plot is rendered to an image, in which rowOf finds the height of a curve by its colour.
 * The fixture configures two streams, AAAA and BBBB, before a chart is built.
 */
#include "gui/ruxbytescounter.h"
#include "gui/ruxfigure.h"
#include "gui/ruxfigurelate.h"
#include "gui/ruxfigureppp.h"
#include "tests/support/apptest.h"

#include <cmath>

namespace {

class Charts : public AppTest {
protected:
    Charts() {
        set("mountPoints", QStringList{"//h:1/AAAA RTCM_3 0 0 no 1", "//h:1/BBBB RTCM_3 0 0 no 1"});
    }
};

/// The mean row of a colour's pixels; -1 when there is none.
int rowOf(const QImage& image, QRgb color) {
    int sum = 0;
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        // The legend is in the left half.
        for (int x = image.width() / 2; x < image.width(); ++x) {
            sum += image.pixel(x, y) == color ? y : 0;
            count += image.pixel(x, y) == color ? 1 : 0;
        }
    }
    return count > 0 ? sum / count : -1;
}

} // namespace

TEST_F(Charts, ByteCountsChangeTheirUnit) {
    ruxBytesCounter counter;
    // The counter adds up, so these are increments: 999.5 shows as 999, another 0.5 makes 1000 and
    // changes the unit, and 998500 on top of 1500 makes a million.
    const std::pair<double, const char*> steps[] = {
        {0, "0 byte(s)"},  {999.5, "999 byte(s)"}, {0.5, "    1 kB"},
        {500, "  1.5 kB"}, {998500, "    1 MB"},   {234567, "1.23457 MB"},
    };
    for (const auto& [bytes, text] : steps) {
        counter.slotNewBytes("ANY", bytes);
        EXPECT_EQ(counter.text(), text);
    }
}

TEST_F(Charts, ThroughputIsTheMeanOfTenFrames) {
    struct t_steppedFigure : ruxFigure {
        using ruxFigure::ruxFigure;
        using ruxFigure::slotNextAnimationFrame;
    } chart(nullptr);
    // The label names the scale, not the rate: 56 bytes a frame are 448 bits and give 600 bps.
    const auto labelAfter = [&](int frames, double bytesPerFrame) {
        for (int i = 0; i < frames; ++i) {
            chart.slotNewData("BBBB", bytesPerFrame);
            chart.slotNewData("NOT CONFIGURED", 1e9);
            chart.slotNextAnimationFrame();
        }
        return chart.scale().label;
    };
    EXPECT_EQ(labelAfter(10, 125), "2 kbps  ");
    EXPECT_EQ(labelAfter(9, 1e6), "2 kbps  ");
    // Discards the nine large frames collected so far. Otherwise the first small frame would
    // complete their ten, and the label would show megabits.
    chart.updateMountPoints();
    EXPECT_EQ(labelAfter(10, 56), "600 bps  ");
    EXPECT_EQ(labelAfter(10, 3e5), "3 Mbps  ");
}

TEST_F(Charts, LatencyScalesToTheLatestValue) {
    ruxFigureLate chart(nullptr);
    // The tops are in milliseconds. 6e8 s are 6e11 ms or 10000000 min, so the last label lies one
    // minute above the value and the top one and a half.
    const std::tuple<double, double, const char*> cases[] = {
        {0.45, 700, "600 ms  "},
        {-1.0, 2500, "2 sec  "},
        {NAN, 2500, "2 sec  "},
        {6e8, 6e11 + 9e4, "10000001 min  "},
    };
    for (const auto& [seconds, top, label] : cases) {
        chart.slotNewLatency("AAAA", seconds);
        EXPECT_EQ(chart.scale().top, top);
        EXPECT_EQ(chart.scale().label, label);
        EXPECT_FALSE(chart.grab().isNull());
    }
}

TEST_F(Charts, ThePppPlotShowsTheLastFiveMinutesAgainstTheReference) {
    // At latitude and longitude 0, Z is north and X is up.
    constexpr double kRadius = 6378137.0;
    set("pppRefCrdX", kRadius);
    set("pppRefCrdY", "0");
    set("pppRefCrdZ", "0");
    ruxFigurePPP plot(nullptr);
    plot.resize(800, 200);
    const ruxTime nearEndOfWeek(2000, 604500.0);
    // This point is 399 s older than the last one, so its 50 m must not stretch the scale. The
    // times also run past the week's end at 604800 s.
    plot.slotNewPosition(nearEndOfWeek, kRadius + 50.0, 0.0, 0.0);
    for (int second = 1; second < 400; ++second) {
        plot.slotNewPosition(nearEndOfWeek + second, kRadius - 1.0, 0.0, 0.5);
    }
    const QImage image = plot.grab().toImage();
    // The offsets 0.5 and -1.0 lie 135 rows apart, thus 90 rows to a metre, with zero near the
    // middle of the 200 rows.
    EXPECT_NEAR(rowOf(image, qRgb(255, 0, 0)), 54, 1);
    EXPECT_NEAR(rowOf(image, qRgb(0, 0, 255)), 189, 1);

    plot.reset();
    EXPECT_EQ(rowOf(plot.grab().toImage(), qRgb(255, 0, 0)), -1);
}
