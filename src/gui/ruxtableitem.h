#pragma once

#include "gui/bytecount.h"

#include <QTableWidgetItem>

class ruxGetThread;

/// A table cell that counts the bytes of a stream or an upload. It lives in the main thread.
class ruxTableItem : public QObject, public QTableWidgetItem {
    Q_OBJECT

public:
    ruxTableItem();

    /// Counts what the thread receives; naming it twice does not count twice.
    void setGetThread(const ruxGetThread* thread);

public slots:
    void slotNewBytes(const QByteArray& staID, double nbyte);

private:
    t_byteCount _count;
};
