#pragma once

#include <QString>

/// A running total of bytes.
class t_byteCount {
public:
    void add(double numBytes) { _total += numBytes; }
    /// Such as "999 byte(s)", "  1.5 kB" or "  2.5 MB".
    QString text() const;

private:
    double _total = 0.0;
};
