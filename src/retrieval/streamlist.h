#pragma once

#include "retrieval/mountpoint.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

/// The streams that the entries of "mountPoints" start, in the order of the entries, each with a
/// station id of its own.
struct t_streamList {
    struct t_stream {
        t_mountPoint mountPoint;
        /// The mountpoint; for a later stream of a mountpoint that an earlier one has, the first of
        /// mountpoint_2, mountpoint_3 and so on that no other stream is called.
        QByteArray staID;
        int place = 0; ///< of its entry, from 0
    };

    std::vector<t_stream> streams;
    std::vector<int> refused;      ///< the places of the entries that cannot be streams
    std::vector<QString> findings; ///< what else is to be said of the entries

    static t_streamList read(const QStringList& entries);
    /// An entry by its place and what of it can be told from a password.
    static QString placeOf(int index, const QString& entry);

    /// The station ids of the streams, in their order.
    std::vector<QByteArray> staIDs() const;
    /// Whether a stream has that station id.
    bool hasStation(const QByteArray& staID) const;
    /// Where streams share the mountpoint `name`, which a key names: which of them the key means,
    /// and what the others are called. Empty when no other stream has that mountpoint.
    QString meaningOf(const QString& name) const;
};
