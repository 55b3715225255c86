/*
 * Keeps a running total of bytes in a table cell and renews its text with each amount that a
 * connected thread reports.
 */
#include "gui/ruxtableitem.h"

#include "retrieval/ruxgetthread.h"

ruxTableItem::ruxTableItem() {
    setText(_count.text());
}

void ruxTableItem::setGetThread(const ruxGetThread* thread) {
    connect(thread, &ruxGetThread::newBytes, this, &ruxTableItem::slotNewBytes,
            Qt::UniqueConnection);
}

void ruxTableItem::slotNewBytes(const QByteArray& /*staID*/, double nbyte) {
    _count.add(nbyte);
    setText(_count.text());
}
