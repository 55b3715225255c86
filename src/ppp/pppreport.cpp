/*
 * Turns the state of the filter and the findings of an epoch into text, without changing either.
 * ruxModel collects the header, outliers, neglected satellites, residuals and parameters in one
 * log, while the position and the averages go out as messages of their own. The time is formatted
 * once, in the constructor, so all lines of a report that show it agree. Some parts begin with a
 * line feed and others end with one, so a change in one part can join or split lines of its
 * neighbour.
 */
#include "ppp/pppreport.h"

#include "ppp/pppopt.h"
#include "support/numbertext.h"

namespace {

constexpr int kDecimals = 3;
constexpr int kSigmaWidth = 6;
constexpr int kCoordinateWidth = 14;
constexpr int kParameterWidth = 10;

void appendEstimate(std::string& out, double value, int width, double sigma) {
    // This space is not part of the width, so a number that fills its field still stands apart
    // from the text before it.
    out += ' ';
    appendFixed(out, value, width, kDecimals);
    out += " +- ";
    appendFixed(out, sigma, kSigmaWidth, kDecimals);
}

void appendParameter(std::string& out, const ruxParam& parameter, double sigma,
                     double modelledZenithDelay) {
    switch (parameter.type) {
    case ruxParam::PAR_RECEIVER_CLOCK:
        out += "\n    clk     =";
        appendEstimate(out, parameter.value, kParameterWidth, sigma);
        break;
    case ruxParam::PAR_TROPO:
        // The forced sign lets the line read as a sum of model and correction, such as "2.310
        // +0.045 +- 0.012".
        out += formatText("\n    trp     = %7.3f %+6.3f +- %6.3f", modelledZenithDelay,
                          parameter.value, sigma);
        break;
    case ruxParam::PAR_GALILEO_OFFSET:
        out += "\n    offset  =";
        appendEstimate(out, parameter.value, kParameterWidth, sigma);
        break;
    case ruxParam::PAR_AMB_L3:
        out.append("\n    amb ").append(parameter.prn.toString()).append(" =");
        appendEstimate(out, parameter.value, kParameterWidth, sigma);
        out += "   nEpo = ";
        appendInt(out, parameter.solvedEpochs);
        break;
    default: // the coordinates have a line of their own
        break;
    }
}

} // namespace

std::string noPositionReason(std::string_view what, int epochs, const t_pppOpt& opt,
                             bool filterStarted) {
    std::string reason =
        std::string(what) + " gave no position in any of its " + std::to_string(epochs) + " epochs";
    // Without reference coordinates the filter starts from the position that the codes give, so
    // there is nothing for the user to check.
    if (filterStarted && opt.refCrdSet()) {
        // A mistyped coordinate, such as one without its ".", keeps the filter from converging.
        reason += formatText("; the filter starts from the reference coordinates pppRefCrdX, "
                             "pppRefCrdY and pppRefCrdZ, %.3f %.3f %.3f m",
                             opt.refCrd.x(), opt.refCrd.y(), opt.refCrd.z());
    }
    return reason;
}

t_pppReport::t_pppReport(std::string_view staID, const ruxTime& time)
    : _staID(staID), _time(time.timestr(1)) {}

std::string t_pppReport::header(bool pppMode) const {
    // The rule is one dash shorter for "Single", which has one letter less than "Precise".
    return std::string(pppMode ? "Precise" : "Single") + " Point Positioning of Epoch " + _time +
           '\n' + std::string(pppMode ? 63 : 62, '-') + '\n';
}

std::string t_pppReport::outlier(const t_residual& residual, bool phase) {
    // "Code" is padded to the five letters of "Phase", so that the satellites stand in one column.
    return formatText("Outlier %-5s %s %.3f\n", phase ? "Phase" : "Code",
                      residual.prn.toString().c_str(), residual.value);
}

std::string t_pppReport::neglected(std::span<const t_prn> satellites) {
    // With no satellites the result is just a line feed, which leaves an empty line in the log.
    std::string line = satellites.empty() ? "" : "Neglected PRNs: ";
    for (const t_prn prn : satellites) {
        line += prn.toString() + ' ';
    }
    return line + '\n';
}

std::string t_pppReport::printRes(std::span<const t_residual> residuals, bool phase) const {
    std::string lines;
    for (const auto& [prn, value] : residuals) {
        lines.append(_time).append(" RES ").append(prn.toString());
        lines += phase ? "   L3 " : "   P3 ";
        appendFixed(lines, value, 9, 4);
        lines += '\n';
    }
    return lines;
}

std::string t_pppReport::parameters(const t_pppFilter& filter, double modelledZenithDelay) {
    std::string lines;
    for (int i = 0; i < filter.size(); ++i) {
        // The index serves both the list and the covariance. Each parameter shown begins with its
        // own line feed, hence the single one at the end.
        appendParameter(lines, filter.parameters()[i], filter.sigma(i), modelledZenithDelay);
    }
    return lines + '\n';
}

std::string t_pppReport::position(const t_pppFilter& filter, int numSatellites) const {
    // The line is left open, so that offset() can follow it.
    std::string line = lineStart("PPP") + ' ' + std::to_string(numSatellites);
    for (int i = 0; i < 3; ++i) {
        // Places 0 to 2 of the filter are X, Y and Z, so sigma(i) belongs to component i.
        appendEstimate(line, filter.position()[i], kCoordinateWidth, filter.sigma(i));
    }
    return line;
}

std::string t_pppReport::offset(const Vector3& neu) {
    return formatText("  NEU %8.3f %8.3f %8.3f\n", neu[0], neu[1], neu[2]);
}

std::string t_pppReport::average(std::string_view kind, const Vector3& mean,
                                 const Vector3& sigma) const {
    std::string line = lineStart(std::string("AVE-").append(kind));
    for (int i = 0; i < 3; ++i) {
        // One narrower, to line up with position() at two-digit satellite counts: "PPP" and " 12"
        // take 6 characters and "AVE-XYZ" takes 7, so 6 + 14 and 7 + 13 end in the same column.
        appendEstimate(line, mean[i], i == 0 ? kCoordinateWidth - 1 : kCoordinateWidth, sigma[i]);
    }
    return line;
}

std::string t_pppReport::averageTroposphere(double mean, double sigma) const {
    std::string line = lineStart("AVE-TRP");
    appendEstimate(line, mean, kCoordinateWidth - 1, sigma);
    return line + '\n';
}

std::string t_pppReport::lineStart(std::string_view tag) const {
    return (_staID + "  ").append(tag) + ' ' + _time;
}
