/*
 * Compares computed corrections with a stored reference. Both sets of lines pass through the same
 * parser and time window into maps keyed by epoch and satellite, so the order of satellites within
 * an epoch does not matter.
 */
#include "tests/support/esbccorrections.h"

#include "app/ruxconst.h"
#include "corrections/corr.h"
#include "tests/support/testdata.h"

#include <map>

namespace {

std::map<std::pair<ruxTime, t_prn>, t_corr> firstTwoHours(const std::vector<std::string>& lines) {
    const ruxTime start("2020-06-25T00:00:00");
    std::map<std::pair<ruxTime, t_prn>, t_corr> corrections;
    for (const std::string& line : lines) {
        t_corr corr;
        if (corr.readLine(line) != 0 || corr.tClk == start) {
            continue;
        }
        // Stopping here relies on lines in time order; the epoch 02:00:00 itself is already
        // outside.
        if (corr.tClk - start >= 7200.0) {
            break;
        }
        corrections[{corr.tClk, corr.prn}] = corr;
    }
    return corrections;
}

} // namespace

void expectEsbcCorrections(const std::vector<std::string>& lines, double tolerance,
                           const t_tempDir& dir) {
    const auto found = firstTwoHours(lines);
    const auto expected =
        firstTwoHours(splitLines(readFile(unpackedTestData("esbc/esbc_00-12.corr.gz", dir))));
    // With an empty reference the loop below would check nothing.
    ASSERT_FALSE(expected.empty());
    double worst = 0.0;
    for (const auto& [key, wanted] : expected) {
        const std::string where = key.first.timestr(0) + ' ' + key.second.toString();
        ASSERT_TRUE(found.contains(key)) << where;
        const t_corr& corr = found.at(key);
        ASSERT_EQ(corr.iod, wanted.iod) << where;
        // The speed of light turns clock seconds into metres, so one tolerance serves both: 1e-10
        // s is about 0.03 m.
        worst = std::max({worst, (corr.rao - wanted.rao).lpNorm<Eigen::Infinity>(),
                          std::abs(corr.dClk - wanted.dClk) * t_CST::c});
    }
    // Each expected key was found, so equal sizes rule out extra ones.
    EXPECT_EQ(found.size(), expected.size());
    // Both sides are printed in millimetres, whose differences are not exact in binary.
    EXPECT_LE(worst, tolerance + 1e-9);
}
