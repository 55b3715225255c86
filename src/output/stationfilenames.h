#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <span>
#include <vector>

/// The characters of a station id that begin its observation files' names.
constexpr int kStationNameLength = 4;

/// How the files of one station are named. The names follow from the station id and the ids of the
/// configuration's streams alone, so that they are the same in every run, whichever stream sends
/// first, and no two of those streams share one.
struct t_stationFileNames {
    /// The whole id as one component of a path, as correction and ZERO files begin.
    QString whole;
    /// Observation and skeleton files begin with the first four characters of the id ...
    QString prefix;
    /// ... and where another id of the list shares them, the rest of the id follows the period,
    /// behind "_". Empty for an id that has no rest, or that shares them with none.
    QString suffix;
    /// Whether the id is one of the list. One that is not, as a station of a replay without
    /// "mountPoints", has its whole id and its first four characters, and no suffix: no list tells
    /// which others share them.
    bool listed = false;

    bool operator==(const t_stationFileNames&) const = default;
};

/// The names of each of `ids`, which are distinct, in their order. Where two ids would still give
/// one name, as "A/B" and "A_B" do, the later one's is numbered, "_2", "_3" and so on.
std::vector<t_stationFileNames> stationFileNames(std::span<const QByteArray> ids);
/// Those of `staID` among `ids`.
t_stationFileNames stationFileNames(const QByteArray& staID, std::span<const QByteArray> ids);
/// Those of `staID` among the streams of the entries of "mountPoints".
t_stationFileNames stationFileNames(const QByteArray& staID, const QStringList& mountPoints);

/// The names of all streams of the entries of "mountPoints". Each of hundreds of streams asks for
/// them at every file that it opens, so they are worked out once for each list.
class t_listedNames {
public:
    explicit t_listedNames(const QStringList& mountPoints);

    const QStringList& mountPoints() const { return _mountPoints; }
    /// In the order of the streams.
    const std::vector<t_stationFileNames>& all() const { return _names; }
    /// Those of `staID`, which are not `listed` where the list has no such stream.
    t_stationFileNames of(const QByteArray& staID) const;

private:
    QStringList _mountPoints;
    std::vector<QByteArray> _ids;
    std::vector<t_stationFileNames> _names;
    QHash<QByteArray, std::size_t> _placeOf;
};

/// The names of the list, shared with all that ask for them of the same list.
std::shared_ptr<const t_listedNames> listedNames(const QStringList& mountPoints);
