#pragma once

#include "upload/cmbadjustment.h"

#include <functional>
#include <memory>

class t_ephStore;

/// An analysis centre.
struct cmbAC {
    std::string mountPoint; ///< the station id of its stream
    std::string name;
};

struct t_cmbOptions {
    std::vector<cmbAC> centres; ///< the first is the master, whose orbits are used
    bool singleEpoch = false;   ///< instead of the filter
    bool useGlonass = false;
    int sampling = 10;          ///< [s], at least 1
    double maxResidual = 999.0; ///< [m]
};

/// Files the correction lines of several analysis centres into epochs, and combines each epoch
/// once a line arrives that is more than one sampling interval later.
class t_combiner {
public:
    using t_logger = std::function<void(const std::string& message)>;
    using t_publisher = std::function<void(const ruxTime& time, const t_cmbResults& results)>;

    /// The store must outlive the object, and stay as it is during each processCorrLine().
    t_combiner(t_cmbOptions options, const t_ephStore& ephemerides, t_logger log,
               t_publisher publish);

    int nStreams() const { return static_cast<int>(_options.centres.size()); }
    /// A line that is of no use, such as one of another stream, is ignored.
    void processCorrLine(std::string_view staID, std::string_view line);

private:
    bool joinOrbitAndClock(cmbCorr& corr);
    bool referToLastEph(cmbCorr& corr) const;
    void file(cmbCorr corr);
    void processEpoch(cmbEpoch corrs);
    bool checkMaster(const cmbEpoch& corrs, t_cmbLog& log);
    void followEphemerides(cmbEpoch& corrs, t_cmbLog& log) const;
    void printResults(const t_cmbResults& results, t_cmbLog& log) const;

    const t_cmbOptions _options;
    const std::vector<t_prn> _satellites;
    const t_ephStore& _ephemerides;
    t_logger _log;
    t_publisher _publish;
    std::unique_ptr<t_cmbAdjustment> _adjustment;

    std::string _master;
    int _epochsWithoutMaster = 0;
    ruxTime _time; ///< of the epoch processed last
    std::map<ruxTime, cmbEpoch> _buffer;
    /// The latest orbit of each centre and satellite that sends orbits and clocks apart.
    std::map<std::pair<std::string, t_prn>, t_corr> _orbits;
};
