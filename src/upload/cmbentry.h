#pragma once

#include <QString>

/// One row of the combination table ("combineStreams"): the mountpoint of a correction stream,
/// the name of its analysis centre and its weight, separated by blanks.
struct t_cmbEntry {
    QString mountpoint = {};
    QString name = {};
    double weight = 0.0; ///< all centres count alike, whatever their weights
    /// Why the row cannot be used; empty when it can. The row then adds no centre.
    QString problem = {};

    static t_cmbEntry fromString(const QString& text);
    /// Why a row cannot be used; empty when it can.
    static QString problemOf(const QString& text) { return fromString(text).problem; }
};
