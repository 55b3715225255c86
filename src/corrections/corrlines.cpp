/*
 * Formats corrections as text: corrLineHead() gives the words common to the message types, and
 * corrLineBody() the columns behind them, with a leading blank so that the two can be joined
 * directly. The order of orbit and clock columns must match the read functions in corr.cpp, which
 * go by position alone.
 */
#include "corrections/corrlines.h"

#include "support/numbertext.h"

#include <initializer_list>

namespace {

/// Groups of columns stand three blanks apart, the columns of a group one.
void appendGroup(std::string& line, std::initializer_list<double> values, int width, int decimals) {
    // Two blanks here and the one before each value make the three between groups.
    line += "  ";
    for (const double value : values) {
        line += ' ';
        appendFixed(line, value, width, decimals);
    }
}

void appendMetres(std::string& line, std::initializer_list<double> values) {
    appendGroup(line, values, 8, 3);
}

void appendRates(std::string& line, std::initializer_list<double> values) {
    appendGroup(line, values, 10, 5);
}

} // namespace

std::string corrLineHead(int messageType, int updateInterval, const ruxTime& time, t_prn prn) {
    return formatText("%d %d %d %.1f %c%02d", messageType, updateInterval, time.gpsw(),
                      time.gpssec(), prn.system, prn.number);
}

std::string corrLineBody(const ClockOrbit::t_satellite& sat, e_ssrContent content) {
    std::string body = "   ";
    appendInt(body, sat.IOD, 3);
    switch (content) {
    case e_ssrContent::combined:
        appendMetres(body,
                     {sat.deltaClockC0, sat.deltaRadial, sat.deltaAlongTrack, sat.deltaCrossTrack});
        appendRates(body, {sat.deltaClockC1, sat.dotDeltaRadial, sat.dotDeltaAlongTrack,
                           sat.dotDeltaCrossTrack});
        // The line ends without orbit accelerations, which t_corr::readLine() then sets to zero.
        appendRates(body, {sat.deltaClockC2});
        break;
    case e_ssrContent::orbit:
        appendMetres(body, {sat.deltaRadial, sat.deltaAlongTrack, sat.deltaCrossTrack});
        appendRates(body, {sat.dotDeltaRadial, sat.dotDeltaAlongTrack, sat.dotDeltaCrossTrack});
        break;
    case e_ssrContent::clock:
        appendMetres(body, {sat.deltaClockC0});
        appendRates(body, {sat.deltaClockC1});
        appendRates(body, {sat.deltaClockC2});
        break;
    case e_ssrContent::ura:
        appendGroup(body, {sat.URA}, 0, 6);
        break;
    case e_ssrContent::highRateClock:
        appendMetres(body, {sat.hrClock});
        break;
    // Code biases have the other corrLineBody(); here the body would end after the IOD.
    case e_ssrContent::codeBias:
        break;
    }
    return body;
}

std::string corrLineBody(const Bias::t_satellite& sat) {
    // The number in front tells how many pairs follow: type 0 with 0.15 m and type 2 with -1.2 m
    // give " 2 0    0.150 2   -1.200".
    std::string body = formatText(" %zu", sat.codeBias.size());
    for (const Bias::t_codeBias& entry : sat.codeBias) {
        body += formatText(" %d %8.3f", entry.codeType, static_cast<double>(entry.bias));
    }
    return body;
}
