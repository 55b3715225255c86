/*
 * Gives the total in decimal units; the two larger ones pad their number to five characters, which
 * steadies the width.
 */
#include "gui/bytecount.h"

QString t_byteCount::text() const {
    constexpr double kKilo = 1e3;
    constexpr double kMega = 1e6;
    constexpr int kFieldWidth = 5;
    if (_total < kKilo) {
        return QString("%1 byte(s)").arg(static_cast<int>(_total));
    }
    if (_total < kMega) {
        return QString("%1 kB").arg(_total / kKilo, kFieldWidth);
    }
    return QString("%1 MB").arg(_total / kMega, kFieldWidth);
}
