// The layout of the texts, which users' scripts read.

#include "app/ruxconst.h"
#include "ppp/averages.h"
#include "ppp/nmea.h"
#include "ppp/pppreport.h"

#include <gtest/gtest.h>

namespace {

const ruxTime kTime("2024-05-15T09:08:07");

TEST(PppReport, LaysOutItsLines) {
    t_pppFilter filter;
    // The two options bring in the lines for trp and offset expected below. The sigmas there are
    // the initial ones, as no observation is processed.
    filter.reset({.estTropo = true, .useGalileo = true}, {4180000.0, -660000.25, 12.5});
    filter.addAmb({'G', 5}, -1.25);
    // Must follow addAmb, as it is this call that raises nEpo of the ambiguity to 1.
    filter.countSolvedEpoch();
    const t_pppReport report("DEMO", kTime);
    const t_residual residual[] = {{{'G', 5}, 15.5}};

    EXPECT_EQ(report.header(false),
              "Single Point Positioning of Epoch 09:08:07.0\n" + std::string(62, '-') + '\n');
    EXPECT_EQ(report.outlier(residual[0], false), "Outlier Code  G05 15.500\n");
    EXPECT_EQ(report.printRes(residual, true), "09:08:07.0 RES G05   L3   15.5000\n");
    // The 2.3 passed in is printed as the a priori delay, and the estimated part follows with its
    // own sign.
    EXPECT_EQ(report.parameters(filter, 2.3), "\n"
                                              "    clk     =      0.000 +- 1000.000\n"
                                              "    trp     =   2.300 +0.000 +-  0.100\n"
                                              "    offset  =      0.000 +- 1000.000\n"
                                              "    amb G05 =     -1.250 +- 1000.000   nEpo = 1\n");
    EXPECT_EQ(report.position(filter, 7) + report.offset({0.1, -0.2, 3.0}),
              "DEMO  PPP 09:08:07.0 7    4180000.000 +- 100.000    -660000.250 +- 100.000"
              "         12.500 +- 100.000  NEU    0.100   -0.200    3.000\n");
    // This line ends without a newline, whereas the one for the troposphere has its own.
    EXPECT_EQ(report.average("NEU", {1.0, 2.0, 3.0}, {0.1, 0.2, 0.3}),
              "DEMO  AVE-NEU 09:08:07.0         1.000 +-  0.100          2.000 +-  0.200"
              "          3.000 +-  0.300");
    EXPECT_EQ(report.averageTroposphere(2.4, 0.0),
              "DEMO  AVE-TRP 09:08:07.0         2.400 +-  0.000\n");
}

TEST(PppReport, AveragesOverTheWindowOnly) {
    t_movingAverage average(60.0);
    average.add(kTime, {.trp = 100.0});
    average.add(kTime + 0.1, {.neu = {0.0, 1.0, 0.0}, .trp = 2.0});
    // The first sample is exactly 60 s old and already outside, else its 100.0 would raise the
    // mean to 35. The sample at 0.1 s remains.
    const auto [mean, sigma] = average.add(kTime + 60.0, {.xyz = {4.0, 0.0, 0.0}, .trp = 3.0});
    EXPECT_EQ(std::tuple(mean.xyz.x(), mean.neu.y(), mean.trp), std::tuple(2.0, 0.5, 2.5));
    // The sigma divides by the number of samples: 0 and 4 deviate by 2 each from their mean, which
    // gives 2, not the 2.83 of a division by n - 1. These values are exact in binary, so no
    // tolerance is needed.
    EXPECT_EQ(std::tuple(sigma.xyz.x(), sigma.neu.x(), sigma.trp), std::tuple(2.0, 0.0, 0.5));
}

TEST(Nmea, WritesBothHemispheres) {
    // Angles are degrees times 100 plus minutes, with the sign moved into the letter: -7.25
    // becomes 00715.000,W. The digits after the asterisk are the XOR of the characters between it
    // and the dollar sign, so a change to any field changes them too.
    EXPECT_EQ(rmcSentence(kTime, {48.5 * kRadPerDeg, -7.25 * kRadPerDeg}),
              "$GPRMC,090807,A,4830.000,N,00715.000,W,,,150524,,*02\n");
    EXPECT_EQ(ggaSentence(kTime, {-5.1 * kRadPerDeg, 170.5 * kRadPerDeg, -12.25}, 7),
              "$GPGGA,090807,0506.0000000,S,17030.0000000,E,1,07,2.0,-12.250,M,0.0,M,,*73\n");
}

} // namespace
