#pragma once

#include "corrections/corr.h"
#include "corrections/ephemeris.h"

#include <map>
#include <string>
#include <vector>

/// The correction of one satellite by one analysis centre.
struct cmbCorr : t_corr {
    std::string acName;
    t_ephPtr eph; ///< the broadcast ephemeris that it corrects
};

/// The corrections of one epoch, in the order of their arrival.
using cmbEpoch = std::vector<cmbCorr>;

/// What the combination publishes: the master centre's orbits with the combined clocks.
using t_cmbResults = std::map<t_prn, cmbCorr>;

/// The report on one epoch.
class t_cmbLog {
public:
    explicit t_cmbLog(const ruxTime& time) : _stamp(time.datestr() + ' ' + time.timestr()) {}

    void line(std::string_view text) { _text.append(text).append(1, '\n'); }
    /// A line that begins with the epoch's date and time.
    void stampedLine(std::string_view text) {
        _text.append(_stamp).append(1, ' ');
        line(text);
    }

    const std::string& stamp() const { return _stamp; }
    const std::string& text() const { return _text; }

private:
    std::string _stamp;
    std::string _text;
};
