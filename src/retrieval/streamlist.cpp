/*
 * Turns the entries of the settings into streams with distinct station ids, and answers questions
 * about those ids. Reading goes in two passes: the first refuses or skips entries, the second
 * gives ids, since an id can depend on mountpoints that come later. Each stream keeps the place of
 * its entry, by which messages name it even when entries before it were left out.
 */
#include "retrieval/streamlist.h"

#include <algorithm>
#include <set>

namespace {

/// The places of streams are written from 1, as the entries of the file are counted.
QString entryNumber(int place) {
    return QString::number(place + 1);
}

/// Each stream keeps its mountpoint, but for those whose mountpoint an earlier stream has.
void giveStationIds(t_streamList& list, const QStringList& entries) {
    // All mountpoints are gathered first, so that a made-up id never takes the mountpoint of a
    // later stream. The mountpoints A, A, A_2 run as A, A_3, A_2.
    std::set<QByteArray> names;
    for (const t_streamList::t_stream& stream : list.streams) {
        names.insert(stream.mountPoint.staID());
    }
    std::set<QByteArray> taken;
    for (t_streamList::t_stream& stream : list.streams) {
        const QByteArray name = stream.mountPoint.staID();
        stream.staID = name;
        if (taken.contains(name)) {
            // The id still equals the mountpoint here, which is in names, so the body runs at
            // least once and the first try is number 2.
            for (int number = 2; names.contains(stream.staID) || taken.contains(stream.staID);
                 ++number) {
                stream.staID = name + '_' + QByteArray::number(number);
            }
            // Finds the stream that kept the plain mountpoint: the current one has just been
            // renamed, and made-up ids are never equal to a mountpoint.
            const auto first =
                std::ranges::find(list.streams, name, &t_streamList::t_stream::staID);
            list.findings.push_back(
                QString("%1: the same mountpoint as entry %2, runs as %3")
                    .arg(t_streamList::placeOf(stream.place, entries[stream.place]),
                         entryNumber(first->place), QString::fromUtf8(stream.staID)));
        }
        taken.insert(stream.staID);
    }
}

} // namespace

t_streamList t_streamList::read(const QStringList& entries) {
    t_streamList list;
    for (int i = 0; i < entries.size(); ++i) {
        const std::optional<t_mountPoint> mountPoint = t_mountPoint::fromEntry(entries[i]);
        if (!mountPoint || !mountPoint->problem.isEmpty()) {
            list.refused.push_back(i);
            continue;
        }
        // Entries are the same stream only if their whole URLs are equal; the first wins, even if
        // the rest of the entry differs. Such an entry is a finding and is not put among the
        // refused.
        if (const auto same = std::ranges::find(list.streams, mountPoint->url,
                                                [](const t_stream& s) { return s.mountPoint.url; });
            same != list.streams.end()) {
            list.findings.push_back(placeOf(i, entries[i]) +
                                    QString(": the same stream as entry %1, not started")
                                        .arg(entryNumber(same->place)));
            continue;
        }
        if (!mountPoint->hasKnownVersion()) {
            list.findings.push_back(placeOf(i, entries[i]) + ": the NTRIP version is none of " +
                                    t_mountPoint::knownVersions() + ", taken as 1");
        }
        list.streams.push_back({.mountPoint = *mountPoint, .staID = {}, .place = i});
    }
    giveStationIds(list, entries);
    return list;
}

QString t_streamList::placeOf(int index, const QString& entry) {
    const QString name = t_mountPoint::nameOf(entry);
    return "mountPoints entry " + entryNumber(index) +
           (name.isEmpty() ? QString() : " (" + name + ')');
}

std::vector<QByteArray> t_streamList::staIDs() const {
    std::vector<QByteArray> ids;
    for (const t_stream& stream : streams) {
        ids.push_back(stream.staID);
    }
    return ids;
}

bool t_streamList::hasStation(const QByteArray& staID) const {
    return std::ranges::count(streams, staID, &t_stream::staID) > 0;
}

QString t_streamList::meaningOf(const QString& name) const {
    const QByteArray id = name.toUtf8();
    const auto first = std::ranges::find(streams, id, &t_stream::staID);
    // An id made up here, such as A_2 for a second A, belongs to one stream only and needs no
    // explanation.
    if (first == streams.end() || first->mountPoint.staID() != id) {
        return {};
    }
    QStringList others;
    for (const t_stream& stream : streams) {
        if (stream.mountPoint.staID() == id && stream.staID != id) {
            others << QString("%1 (entry %2)")
                          .arg(QString::fromUtf8(stream.staID), entryNumber(stream.place));
        }
    }
    if (others.isEmpty()) {
        return {};
    }
    return QString("means the stream of mountPoints entry %1; %2 %3 the same mountpoint")
        .arg(entryNumber(first->place), others.join(", "), others.size() == 1 ? "has" : "have");
}
