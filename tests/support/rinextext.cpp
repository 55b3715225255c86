/*
 * Builds the text of small RINEX observation files line by line, and reads such files back as
 * epochs and as times. The header and the epochs share one start time through rnxTime(), so a test
 * can give its times as plain seconds.
 */
#include "tests/support/rinextext.h"

#include "output/rnxobsfile.h"
#include "support/numbertext.h"

#include <cmath>

std::string rnxLine(std::string_view content, std::string_view label) {
    std::string line;
    appendRnxLine(line, content, label);
    return line;
}

std::string rnxHeader(double version, const std::vector<std::string>& types, double interval,
                      const std::string& more) {
    // The widths matter: 9 characters and 11 blanks put the file type in column 21, and the M
    // lands in column 41.
    std::string text =
        rnxLine(formatText("%9.2f           OBSERVATION DATA    M", version),
                "RINEX VERSION / TYPE") +
        rnxLine("SITE", "MARKER NAME") +
        rnxLine("  2024     3     1     0     0    0.0000000     GPS", "TIME OF FIRST OBS");
    for (const std::string& content : types) {
        text += rnxLine(content, isRnxV3(version) ? "SYS / # / OBS TYPES" : "# / TYPES OF OBSERV");
    }
    // An interval of 0 or less leaves the line out.
    if (interval > 0.0) {
        text += rnxLine(formatText("%10.3f", interval), "INTERVAL");
    }
    // The added lines must come before this one, which closes the header.
    return text + more + rnxLine("", "END OF HEADER");
}

ruxTime rnxTime(double seconds) {
    return ruxTime().set(2024, 3, 1, seconds);
}

std::string rnxEpochText(double version, double seconds, const std::vector<t_rnxSat>& satellites) {
    std::string text;
    appendRnxEpoch(text, {rnxTime(seconds), satellites}, version, e_rnxMissing::blank);
    return text;
}

std::vector<t_rnxEpo> readRnxEpochs(const QString& path) {
    std::vector<t_rnxEpo> epochs;
    t_rnxObsFile file(path);
    while (const t_rnxEpo* epoch = file.nextEpoch()) {
        epochs.push_back(*epoch);
    }
    return epochs;
}

std::vector<long> rnxTimesMs(const std::vector<t_rnxEpo>& epochs) {
    std::vector<long> times;
    times.reserve(epochs.size());
    for (const t_rnxEpo& epoch : epochs) {
        // Rounded, since a difference of 29.9999999 s must give 30000 and not 29999.
        times.push_back(std::lround((epoch.tt - rnxTime(0.0)) * 1000.0));
    }
    return times;
}
