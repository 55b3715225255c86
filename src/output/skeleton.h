#pragma once

#include <QDate>
#include <QStringList>
#include <QUrl>

#include <optional>

class t_stopSignal;
struct t_rnxObsHeader;

/// Where a source table says that a mountpoint's skeleton is: at the address in the NET record of
/// the stream's network, under the station's four characters in lower case.
std::optional<QUrl> skeletonUrl(const QStringList& sourceTable, const QString& mountpoint);

/// Finds a stream's skeleton, the RINEX header that was prepared for its station: in a local file,
/// or else by a download that is tried once each GPS day, from the first file for which the
/// broadcaster's whole source table came.
class t_skeleton {
public:
    /// `stop` ends a download. It may be null, and must otherwise outlive this object.
    t_skeleton(QUrl mountPoint, QByteArray ntripVersion, const t_stopSignal* stop);

    /// Reads the skeleton, if there is one now, into the header, whose observation types it
    /// replaces. Otherwise the header stays as it is. `localFile` may be empty.
    bool readSkeleton(const QString& localFile, t_rnxObsHeader& header);

private:
    std::optional<QByteArray> downloadSkeleton(const QStringList& table) const;

    const QUrl _mountPoint;
    const QByteArray _ntripVersion;
    const t_stopSignal& _stop;
    QDate _skeletonDate; ///< of the last source table that was read
};
