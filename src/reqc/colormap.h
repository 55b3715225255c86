#pragma once

#include <qwt_color_map.h>

/// The colours of the sky plots and of their colour bar, from low values to high ones.
class t_colorMap : public QwtLinearColorMap {
public:
    t_colorMap() : QwtLinearColorMap(Qt::blue, Qt::yellow) {
        addColorStop(0.25, Qt::cyan);
        addColorStop(0.5, Qt::green);
        addColorStop(0.75, Qt::red);
    }
};
