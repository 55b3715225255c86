#pragma once

#include "ppp/epodata.h"

#include <optional>
#include <span>
#include <vector>

/// The satellite to reject after a code or phase update, with the size of its residual: the worst
/// GLONASS satellite if it is beyond its limit, else the worst of the others if it is.
std::optional<t_residual> outlierDetection(std::span<const t_residual> residuals, bool phase);

/// Which satellites the tries of one epoch leave out.
///
/// A rejected GLONASS satellite stays out. Of the other systems only the one rejected last does, as
/// a bad satellite may have put its error on a good one; and a GLONASS rejection pardons them all.
class t_rejections {
public:
    /// False when the satellite was rejected before: no single one is to blame, and the epoch must
    /// be given up.
    bool reject(t_prn prn);
    /// Those that the next try leaves out.
    std::vector<t_prn> neglected() const;

private:
    std::vector<t_prn> _rejectedGPS; ///< and Galileo
    std::vector<t_prn> _rejectedGlonass;
};
