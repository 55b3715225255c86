#pragma once

#include "gui/bytecount.h"

#include <QLabel>

/// A label that counts the bytes of an upload. It lives in the main thread.
class ruxBytesCounter : public QLabel {
    Q_OBJECT

public:
    ruxBytesCounter();

public slots:
    void slotNewBytes(const QByteArray& staID, double nbyte);

private:
    t_byteCount _count;
};
