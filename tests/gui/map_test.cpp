/*
 * Checks which area the map shows for given points, and that the drawn coastlines agree with the
 * plot's axes.
 */
#include "gui/ruxmap_svg.h"
#include "tests/support/apptest.h"

#include <qwt_plot.h>
#include <qwt_scale_div.h>
#include <qwt_scale_map.h>

using Map = AppTest;

TEST_F(Map, OpensOnTheAreaOfItsPoints) {
    const QRectF world(-180, -90, 360, 180);
    // Each side gets a tenth of the span: 10 to 20 becomes 9 to 21. The point (0, 0) does not
    // count, and 350 is taken as -10. A flat area grows to half its width, so 0 to 10 becomes -25
    // to 35. At the edge the area is shifted: 169 to 181 becomes 168 to 180. A single usable
    // point, or a span too wide with its margins, gives the world.
    const std::pair<std::vector<QPointF>, QRectF> cases[] = {
        {{{10, 45}, {20, 50}}, {9, 44.5, 12, 6}},
        {{{0, 0}, {10, 45}, {20, 50}}, {9, 44.5, 12, 6}},
        {{{350, 0}, {90, 10}}, {-20, -25, 120, 60}},
        {{{170, 85}, {180, 90}}, {168, 84, 12, 6}},
        {{{10, 45}}, world},
        {{{-170, 0}, {170, 10}}, world},
        {{{10, 45}, {1e300, -1e300}}, world},
    };
    for (const auto& [points, view] : cases) {
        t_ruxMap map(nullptr);
        for (const QPointF& point : points) {
            map.slotNewPoint("NAME", point.y(), point.x());
        }
        map.show();
        const auto* plot = map.findChild<QwtPlot*>();
        const QwtScaleDiv& lon = plot->axisScaleDiv(QwtPlot::xBottom);
        const QwtScaleDiv& lat = plot->axisScaleDiv(QwtPlot::yLeft);
        EXPECT_TRUE(QRectF(lon.lowerBound(), lat.lowerBound(), lon.range(), lat.range()) == view)
            << "with a point at longitude " << points[0].x();
    }
}

TEST_F(Map, LandAndSeaLieUnderTheirCoordinatesWhenZoomed) {
    t_ruxMap map(nullptr);
    map.slotNewPoint("", 51.5, -0.1);
    map.slotNewPoint("", -33.9, 18.4);
    map.show();
    auto* plot = map.findChild<QwtPlot*>();
    const QImage image = plot->canvas()->grab().toImage();
    const auto isSea = [&](double lat, double lon) {
        const QColor color = image.pixelColor(qRound(plot->transform(QwtPlot::xBottom, lon)),
                                              qRound(plot->transform(QwtPlot::yLeft, lat)));
        return color.blue() > color.red();
    };
    EXPECT_FALSE(isSea(40.0, -3.7)) << "Spain";
    EXPECT_TRUE(isSea(45.5, -4.0)) << "Bay of Biscay";
    EXPECT_FALSE(isSea(-19.0, 46.5)) << "Madagascar";
    EXPECT_TRUE(isSea(-19.0, 41.0)) << "Mozambique Channel";
}
