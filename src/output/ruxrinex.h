#pragma once

#include "output/epochqueue.h"
#include "output/epochsampler.h"
#include "output/rnxepochbuilder.h"
#include "output/skeleton.h"
#include "support/nameclaim.h"
#include "support/outputfile.h"
#include "support/reportpace.h"

#include <QByteArray>
#include <QUrl>

#include <set>
#include <string_view>

class QDateTime;
class ruxSettings;

/// Writes the observations of one stream into RINEX files, one for each period.
///
/// It is used by its stream's thread alone.
class ruxRinex {
public:
    /// The texts are those of the stream's mountpoint entry. `stop`, which may be null and must
    /// outlive the writer, ends the wait for a skeleton. Opens no file yet.
    ruxRinex(const QByteArray& staID, const QUrl& mountPoint, const QByteArray& latitude,
             const QByteArray& longitude, const QByteArray& nmea, const QByteArray& ntripVersion,
             const t_stopSignal* stop = nullptr);
    /// Writes the epochs still held and closes the file.
    ~ruxRinex();

    /// Takes every accepted observation, on the sampling grid or not, and writes the epochs that it
    /// completes. `format` is the stream's format text, for a comment in the header.
    void putObs(const t_obs& obs, const QByteArray& format);

private:
    void dumpEpoch();
    void openFile(const ruxTime& firstEpoch, const QDateTime& nominalTime);
    void claimNames(const ruxSettings& settings);
    QString claimSuffix(const QString& prefix);
    bool openOwnFile(const QString& path, t_outputFile::e_mode mode, t_rnxObsHeader& header);
    bool isOwnMarker(std::string_view marker) const;
    void writeHeader(double version, const ruxTime& firstEpoch);
    bool adoptHeaderOfFile(const t_rnxObsHeader& header);
    void writeEndOfFile();
    void skipNotLater(const ruxTime& time);
    void closeFile();

    const QByteArray _staID;
    const QUrl _mountPoint;
    const QByteArray _latitude;
    const QByteArray _longitude;
    const QByteArray _nmea;
    const QString _rnxScriptName;
    QByteArray _format;

    t_epochQueue _queue;
    t_epochSampler _sampler;
    t_rnxEpochBuilder _builder;

    t_skeleton _skeleton;
    QString _sklName;       ///< the local skeleton file; empty for none
    t_rnxObsHeader _header; ///< what skeletons have given; each file's header starts from it

    t_nameClaim _claim{"RINEX"}; ///< on the file names' prefix and suffix
    QString _prefix;             ///< the folder and the start of the file names
    QString _suffix;             ///< behind the period
    /// The names, prefix and suffix, of the streams of the configuration that share this one's
    /// prefix, which no other takes.
    std::set<QString> _listedNames;
    /// Files that carry another station's MARKER NAME, which this one does not continue.
    std::set<QString> _foreignFiles;
    t_nameClaim _otherClaim{"RINEX"}; ///< on the name taken in place of such a file's
    t_outputFile _out;
    double _version = 0.0;   ///< of the open file
    ruxTime _nextCloseEpoch; ///< unset, and so in the past, before the first file
    /// The latest epoch in the files, of this writer or found in one that it continues [ms]. Only
    /// later ones are written, so that a file's epochs only go forward.
    std::optional<std::int64_t> _lastEpochMs;
    t_pacedReport _notLater; ///< may come for every epoch of a stream that resends
    std::string _text;
};
