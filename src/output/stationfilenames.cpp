#include "output/stationfilenames.h"

#include "retrieval/streamlist.h"
#include "support/outputfile.h"

#include <algorithm>
#include <set>

namespace {

/// The later of two names that are alike gets the first number that no other name has.
void keepApart(std::vector<QString>& names) {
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
    for (std::size_t i = 0; i < names.size(); ++i) {
        const QString rest = QString::fromUtf8(ids[i]).mid(kStationNameLength);
        const bool shared =
            std::ranges::count(names, names[i].prefix, &t_stationFileNames::prefix) > 1;
        if (shared && !rest.isEmpty()) {
            names[i].suffix = '_' + safeFileName(rest);
        }
    }

    std::vector<QString> wholes;
    std::vector<QString> stems; // a prefix holds no "/"
    for (const t_stationFileNames& name : names) {
        wholes.push_back(name.whole);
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
    return stationFileNames(staID, t_streamList::read(mountPoints).staIDs());
}
