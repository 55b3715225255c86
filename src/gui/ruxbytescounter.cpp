/*
 * Adds each reported byte count to a running total and shows it.
 */
#include "gui/ruxbytescounter.h"

ruxBytesCounter::ruxBytesCounter() {
    setText(_count.text());
}

void ruxBytesCounter::slotNewBytes(const QByteArray& /*staID*/, double nbyte) {
    _count.add(nbyte);
    setText(_count.text());
}
