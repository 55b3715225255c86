/*
 * Derives file names from station ids, so that ids which would give the same name are still told
 * apart. The names of a list are worked out together, since each depends on the others: first the
 * plain names, then suffixes for shared prefixes, then numbers for what is still alike. An id
 * outside the list falls back to its plain names. The result for the latest list is kept and
 * shared between threads.
 */
#include "output/stationfilenames.h"

#include "retrieval/streamlist.h"
#include "support/outputfile.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

namespace {

/// The later of two names that are alike gets the first number that no other name has.
void keepApart(std::vector<QString>& names) {
    // Names further on count as well, so that a number never takes a name from one that has it by
    // right: "A", "A", "A_2" become "A", "A_3", "A_2".
    const std::set<QString> all(names.begin(), names.end());
    std::set<QString> taken;
    for (QString& name : names) {
        if (taken.contains(name)) {
            const QString plain = name;
            int number = 2;
            do {
                name = plain + '_' + QString::number(number++);
            } while (all.contains(name) || taken.contains(name));
        }
        taken.insert(name);
    }
}

t_stationFileNames unlisted(const QString& id) {
    return {.whole = safeFileName(id),
            .prefix = safeFileName(id.left(kStationNameLength)),
            .suffix = {},
            .listed = false};
}

} // namespace

std::vector<t_stationFileNames> stationFileNames(std::span<const QByteArray> ids) {
    std::vector<t_stationFileNames> names;
    for (const QByteArray& id : ids) {
        names.push_back(unlisted(QString::fromUtf8(id)));
        names.back().listed = true;
    }
    std::map<QString, int> sharing; // of each prefix, how many ids have it
    for (const t_stationFileNames& name : names) {
        ++sharing[name.prefix];
    }
    // "ABCD1" and "ABCD2" get the suffixes "_1" and "_2", while "ABCD" beside them keeps an empty
    // one.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const QString rest = QString::fromUtf8(ids[i]).mid(kStationNameLength);
        if (sharing[names[i].prefix] > 1 && !rest.isEmpty()) {
            names[i].suffix = '_' + safeFileName(rest);
        }
    }

    std::vector<QString> wholes;
    std::vector<QString> stems; // a prefix holds no "/"
    for (const t_stationFileNames& name : names) {
        wholes.push_back(name.whole);
        // Prefix and suffix are compared as a pair. As the number goes at the end, it lands in the
        // suffix: "A/B" and "A_B" both give "A_B/", and the second becomes "A_B/_2", which is cut
        // at the "/" again below.
        stems.push_back(name.prefix + '/' + name.suffix);
    }
    keepApart(wholes);
    keepApart(stems);
    for (std::size_t i = 0; i < names.size(); ++i) {
        names[i].whole = wholes[i];
        names[i].suffix = stems[i].mid(stems[i].indexOf('/') + 1);
    }
    return names;
}

t_stationFileNames stationFileNames(const QByteArray& staID, std::span<const QByteArray> ids) {
    if (const auto place = std::ranges::find(ids, staID); place != ids.end()) {
        return stationFileNames(ids)[place - ids.begin()];
    }
    return unlisted(QString::fromUtf8(staID));
}

t_stationFileNames stationFileNames(const QByteArray& staID, const QStringList& mountPoints) {
    return listedNames(mountPoints)->of(staID);
}

t_listedNames::t_listedNames(const QStringList& mountPoints)
    : _mountPoints(mountPoints), _ids(t_streamList::read(mountPoints).staIDs()),
      _names(stationFileNames(_ids)) {
    for (std::size_t place = 0; place < _ids.size(); ++place) {
        _placeOf.insert(_ids[place], place);
    }
}

t_stationFileNames t_listedNames::of(const QByteArray& staID) const {
    const auto place = _placeOf.constFind(staID);
    return place != _placeOf.constEnd() ? _names[*place] : unlisted(QString::fromUtf8(staID));
}

std::shared_ptr<const t_listedNames> listedNames(const QStringList& mountPoints) {
    static std::mutex mutex;
    static std::shared_ptr<const t_listedNames> last; // the list changes only at a reread
    // The lock is held while the names are worked out, so threads that ask for the same new list
    // wait for one result. Callers that still hold the previous list keep it alive.
    const std::scoped_lock lock(mutex);
    if (!last || last->mountPoints() != mountPoints) {
        last = std::make_shared<const t_listedNames>(mountPoints);
    }
    return last;
}
