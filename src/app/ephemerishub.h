#pragma once

#include "corrections/ephstore.h"
#include "output/fileperiod.h"
#include "support/broadcastport.h"
#include "support/outputfile.h"

#include <map>
#include <optional>

/// Where the ephemerides of all streams meet: each new one goes into the navigation files of the
/// current interval, and every one to the ephemeris port. Used in the main thread only.
class t_ephemerisHub {
public:
    /// The port reports what goes wrong with it there.
    explicit t_ephemerisHub(t_portReport portReport);

    void put(const gpsephemeris& record);
    void put(const glonassephemeris& record);
    /// `staID` names the stream in what is said about the record.
    void put(const galileoephemeris& record, const QString& staID);

    /// False when the port cannot be opened, which it reports.
    bool listen(int port) { return _port.listen(port); }
    void closePort() { _port.close(); }
    /// Ends the navigation files, and tells what they skipped, while the log is still there.
    void closeFiles();

private:
    /// Fixed by the first record.
    struct t_fileOptions {
        QString directory; ///< empty for no files
        bool version3 = false;
    };

    /// `key` is the satellite under which the ephemeris is kept.
    void publish(const t_ephPtr& eph, t_prn key);
    void checkEphemeris(const t_ephGPS& eph) const;
    void followInterval(const ruxTime& now);
    t_outputFile* fileFor(t_eph::e_type type);

    std::map<t_prn, t_ephPair> _kept; ///< what the current files hold
    std::optional<t_fileOptions> _options;
    QString _fileStem;
    t_periodHistory _history;
    t_outputFile _mainFile; ///< all systems in version 3, GPS in version 2
    t_outputFile _glonassFile;
    t_broadcastPort _port;
};
