#pragma once

#include "app/prn.h"
#include "app/ruxtime.h"
#include "output/fileperiod.h"
#include "support/matrix.h"
#include "support/outputfile.h"
#include "support/reportpace.h"

#include <optional>
#include <span>

/// One satellite of one epoch of an orbit or clock file.
struct t_productRecord {
    t_prn prn;
    Vector3 position = Vector3::Zero(); ///< [m]
    double clock = 0.0;                 ///< [s]
};

/// The base of the orbit and clock files: it samples the epochs, and names, opens and rotates the
/// files by the time of the epochs.
class ruxoutf {
public:
    struct t_options {
        /// "${GPSWD}" before the first dot becomes week and day; the folder may name environment
        /// variables.
        QString sklFileName;
        QString intr;  ///< the period of a file, as filePeriod() takes it
        int sampl = 0; ///< [s]; 0 keeps every epoch
        t_outputFile::e_mode mode = t_outputFile::e_mode::truncate;
        t_reporter reporter;
        /// Hears of the epochs that are skipped since they are not later than a file's last.
        t_reporter notice = [](const std::string&) {};
    };

    virtual ~ruxoutf();

    /// Writes an epoch, if it lies on the sampling grid and is later than the last one of its file,
    /// also of one that is continued.
    void write(const ruxTime& time, std::span<const t_productRecord> records);

protected:
    /// `endLine` ends every file, and is taken off one that is continued.
    ruxoutf(const t_options& options, std::string endLine);

    virtual std::string header(const ruxTime& firstEpoch) const = 0;
    virtual std::string epochText(const ruxTime& time,
                                  std::span<const t_productRecord> records) const = 0;
    /// How many of the last bytes of a file are an epoch that a kill has cut short.
    virtual std::size_t tornEpoch(std::string_view tail) const = 0;
    /// The time of the last epoch in a file's whole records.
    virtual std::optional<ruxTime> lastEpochOf(std::string_view tail) const = 0;

    int sampl() const { return _sampl; }
    /// The length of a file's period [s].
    int numSec() const;
    /// The last epoch of the open file, written by this object or found in it; unset before the
    /// first.
    const ruxTime& lastEpoch() const { return _lastEpoTime; }
    /// "2012 09 10 00 15"
    static std::string dateAndMinute(const ruxTime::t_civil& time);

private:
    bool reopen(const ruxTime& time);
    QString resolveFileName(const ruxTime& time, const QString& periodLabel) const;
    void closeFile();

    QString _path;
    QString _sklBaseName;
    QString _extension;
    QString _intr;
    int _sampl;
    t_outputFile::e_mode _mode;
    std::string _endLine;
    t_outputFile _out;
    t_periodHistory _history;
    ruxTime _lastEpoTime;
    t_reporter _notice;
    t_pacedReport _notLater; ///< may come for every epoch of a source that resends
};
