/*
 * Writes one observation as a line of text: station, week, seconds, satellite, and then a group
 * for each signal that the table lists for its system. The table fixes which signals appear and in
 * what order.
 */
#include "output/feedline.h"

#include "decoders/observation.h"
#include "support/numbertext.h"

namespace {

constexpr std::size_t kMaxStationLength = 20;
// In the order of the types in t_feedSignal: C, L, D and S.
constexpr std::array<int, kNumObsKinds> kValueWidths = {14, 14, 14, 8};

struct t_feedSignal {
    t_feedSignal(char satSys, std::string_view labelText, const std::string& code,
                 int t_obs::*slips)
        : system(satSys), label(labelText), types{t_obsType(satSys, 'C' + code, 3.0),
                                                  t_obsType(satSys, 'L' + code, 3.0),
                                                  t_obsType(satSys, 'D' + code, 3.0),
                                                  t_obsType(satSys, 'S' + code, 3.0)},
          slipCounter(slips) {}

    char system;
    std::string_view label;
    std::array<t_obsType, kNumObsKinds> types;
    int t_obs::*slipCounter;
};

const auto& feedSignals() {
    static const t_feedSignal table[] = {
        {'G', "  1C ", "1C", &t_obs::slipCntL1}, {'G', "  1P ", "1P", &t_obs::slipCntL1},
        {'G', "  2P ", "2P", &t_obs::slipCntL2}, {'G', "  5C ", "5", &t_obs::slipCntL5},
        {'R', "  1C ", "1C", &t_obs::slipCntL1}, {'R', "  1P ", "1P", &t_obs::slipCntL1},
        {'R', "  2P ", "2P", &t_obs::slipCntL2}, {'R', "  2C ", "2C", &t_obs::slipCntL2},
        {'E', " 1C ", "1", &t_obs::slipCntL1}, // one blank only: readers rely on the layout
        {'E', "  5C ", "5", &t_obs::slipCntL5},
    };
    return table;
}

void appendSignal(std::string& out, const t_feedSignal& signal, const t_obs& obs) {
    out += signal.label;
    for (int kind = 0; kind < kNumObsKinds; ++kind) {
        if (const double value = obs.measdata(signal.types[kind]); value != 0.0) {
            appendFixed(out, value, kValueWidths[kind], 3);
        } else {
            // A value of zero counts as missing and is written without padding, so readers have to
            // split at blanks rather than count characters.
            out += "0.0";
        }
        out += ' ';
    }
    appendInt(out, obs.*signal.slipCounter, 2);
}

} // namespace

void appendFeedLine(std::string& out, std::string_view staID, const t_obs& obs) {
    // A blank or a line feed in the id would shift the fields or forge a line.
    for (const char c : staID.substr(0, kMaxStationLength)) {
        // The cast matters where char is signed: bytes above 127 would be negative and turn into
        // "_" as well. "AB C" becomes "AB_C".
        out += static_cast<unsigned char>(c) <= ' ' ? '_' : c;
    }
    out += ' ';
    appendInt(out, obs.GPSWeek);
    out += ' ';
    appendFixed(out, obs.GPSWeeks, 0, 7);
    out += ' ';
    asciiSatLine(out, obs);
    out += '\n';
}

void asciiSatLine(std::string& out, const t_obs& obs) {
    out += obs.satSys;
    appendInt(out, obs.satNum, 2, '0');
    if (obs.satSys == 'R') {
        out += ' ';
        appendInt(out, obs.slotNum, 2);
    } else {
        // As wide as the blank and two-digit slot number of 'R', so the signals start at the same
        // column: satellite 5 of 'G' gives "G05" and three blanks.
        out += "   ";
    }
    for (const t_feedSignal& signal : feedSignals()) {
        if (signal.system == obs.satSys) {
            appendSignal(out, signal, obs);
        }
    }
}
