#include "output/skeleton.h"

#include "app/ruxutils.h"
#include "output/rnxobsheader.h"
#include "retrieval/ruxnetquery.h"
#include "retrieval/sourcetable.h"
#include "support/lines.h"
#include "support/qtbytes.h"

#include <QFileInfo>

namespace {

// Fields of source table records, counted from 0.
constexpr int kNameField = 1;
constexpr int kStrNetworkField = 7;
constexpr int kNetSkeletonField = 6;
constexpr int kStationNameLength = 4;

const t_stopSignal kNeverStopped;

/// A field of the first record that has this type and name and is long enough.
std::optional<QString> findField(const QStringList& table, const QString& type, const QString& name,
                                 int field) {
    for (const QString& line : table) {
        if (!line.startsWith(type) || !line.contains(name)) {
            continue;
        }
        if (const QStringList fields = line.split(';');
            fields.size() > field && fields[kNameField] == name) {
            return fields[field];
        }
    }
    return std::nullopt;
}

template <typename Source>
void readInto(t_rnxObsHeader& header, Source&& source) {
    header.obsTypesV2.clear();
    header.obsTypesV3.clear();
    header.read(source);
}

} // namespace

std::optional<QUrl> skeletonUrl(const QStringList& sourceTable, const QString& mountpoint) {
    const std::optional<QString> network =
        findField(sourceTable, "STR", mountpoint, kStrNetworkField);
    const std::optional<QString> base =
        network ? findField(sourceTable, "NET", *network, kNetSkeletonField) : std::nullopt;
    QUrl url(base.value_or(QString()).trimmed());
    // Such as "none"; an invalid URL may have lost a port outside 1-65535.
    if (url.host().isEmpty() || !url.isValid()) {
        return std::nullopt;
    }
    url.setPath(url.path() + '/' + mountpoint.left(kStationNameLength).toLower() + ".skl");
    return url;
}

t_skeleton::t_skeleton(QUrl mountPoint, QByteArray ntripVersion, const t_stopSignal* stop)
    : _mountPoint(std::move(mountPoint)), _ntripVersion(std::move(ntripVersion)),
      _stop(stop ? *stop : kNeverStopped) {}

bool t_skeleton::readSkeleton(const QString& localFile, t_rnxObsHeader& header) {
    if (QFileInfo(localFile).isFile()) {
        if (t_lineReader file(localFile); file.error().empty()) {
            readInto(header, file);
            return true;
        }
    }
    const QDate today = currentDateAndTimeGPS().date();
    if (!isNtripToken(_ntripVersion) || _skeletonDate == today) {
        return false;
    }
    const std::optional<QStringList> table =
        getRecentTable(_ntripVersion, _mountPoint.host(), _mountPoint.port(), _stop);
    if (!table) {
        return false; // nothing is known of the station yet, so the next file asks again
    }
    _skeletonDate = today;
    const std::optional<QByteArray> text = downloadSkeleton(*table);
    // Web servers also answer with status 200 and an error page.
    if (!text || !t_rnxObsHeader().read(asText(*text))) {
        return false;
    }
    readInto(header, asText(*text));
    return true;
}

std::optional<QByteArray> t_skeleton::downloadSkeleton(const QStringList& table) const {
    const std::optional<QUrl> url = skeletonUrl(table, _mountPoint.path().mid(1));
    return url ? download(_ntripVersion, *url, _stop) : std::nullopt;
}
