/*
 * Boils one satellite's observations down to the points that the multipath, signal strength and
 * availability plots draw. t_oneObs::from reduces an observation to a few values per frequency,
 * and t_windowScheme turns times into record counts. checkSatellite then slides overlapping
 * windows along the records. For each window both frequencies are summarised before anything is
 * added to the plots, because a jump on one changes what is added for the other. The records must
 * be in order of time, since gaps are found between neighbours.
 */
#include "reqc/satellitecheck.h"

#include "app/ruxconst.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kStepSeconds = 30.0;
constexpr double kWindowSeconds = 600.0;
constexpr double kJumpLimitMetres = 10.0;
constexpr double kDbHzPerClass = 6.0;
constexpr double kHighestClass = 9.0;

using t_window = std::span<const t_oneObs>;

/// Where the results of one frequency go.
struct t_frequencySeries {
    std::vector<t_polarPoint> t_plotData::*multipath;
    std::vector<t_polarPoint> t_plotData::*strength;
    std::vector<double> t_availData::*ok;
    std::vector<double> t_availData::*slip;
    std::vector<double> t_availData::*gap;
};

// The order must be that of t_oneObs::frequencies, because checkWindow uses one index for both.
constexpr t_frequencySeries kSeries[] = {
    {&t_plotData::MP1, &t_plotData::SNR1, &t_availData::L1ok, &t_availData::L1slip,
     &t_availData::L1gap},
    {&t_plotData::MP2, &t_plotData::SNR2, &t_availData::L2ok, &t_availData::L2slip,
     &t_availData::L2gap},
};

/// One frequency over one window.
struct t_summary {
    // Both this and phaseMissing are true when some records of the window have the phase and
    // others lack it.
    bool anyPhase = false;
    bool phaseMissing = false;
    bool slip = false;
    int minSNR = 0;
    bool jump = false;
    std::optional<double> rms; ///< [m] of the multipath values that were formed
};

// A dbHz of 0 counts as not given, and the indicator then stands in unchanged. Otherwise 45 dBHz
// give 45 / 6 = 7.5, cut to class 7, while 3 are raised to class 1 and 60 lowered to class 9.
int strengthClass(double dbHz, int indicator) {
    return dbHz == 0.0 ? indicator
                       : static_cast<int>(std::clamp(dbHz / kDbHzPerClass, 1.0, kHighestClass));
}

std::size_t recordsIn(double seconds, double interval, double atLeast) {
    constexpr double kMostRecords = 1e9;
    // An interval that was derived from epoch times carries their rounding.
    constexpr double kTolerance = 1.0 + 1e-6;
    // 600 s at an interval of 30.00001 s would be 19.99999 records, cut to 19; the tolerance lifts
    // that just above 20. An interval of zero or less gives the largest count instead of a
    // division by zero.
    const double count = interval > 0.0 ? seconds / interval * kTolerance : kMostRecords;
    return static_cast<std::size_t>(std::clamp(count, atLeast, kMostRecords));
}

bool isGap(const t_oneObs& before, const t_oneObs& after, double interval) {
    // At 30 s, spacings from 15 to 45 s pass, while 60 s or a repeated time is a gap.
    return std::abs(after.time - before.time - interval) > interval / 2.0;
}

bool hasGap(t_window window, double interval) {
    const auto gap = [&](const t_oneObs& before, const t_oneObs& after) {
        return isGap(before, after, interval);
    };
    return std::ranges::adjacent_find(window, gap) != window.end();
}

/// The phases of a satellite that has set and risen again, or that was lost for a while, may have
/// new ambiguities, and that is no slip. So each stretch between gaps has a mean of its own.
void testMultipath(t_window window, std::size_t frequency, double interval, t_summary& summary) {
    double sumOfSquares = 0.0;
    int numValues = 0;
    int numMeans = 0;
    while (!window.empty()) {
        std::size_t length = 1;
        while (length < window.size() && !isGap(window[length - 1], window[length], interval)) {
            ++length;
        }
        const t_window stretch = window.first(length);
        window = window.subspan(length);

        double sum = 0.0;
        int count = 0;
        for (const t_oneObs& record : stretch) {
            if (const std::optional<double>& value = record.frequencies[frequency].MP) {
                sum += *value;
                ++count;
            }
        }
        // No mean was estimated here, so the stretch must not count in numMeans.
        if (count == 0) {
            continue;
        }
        for (const t_oneObs& record : stretch) {
            if (const std::optional<double>& value = record.frequencies[frequency].MP) {
                const double deviation = *value - sum / count;
                // The test is against the mean, so the place of a step matters. With 20 records, a
                // step of 16 m in the middle lies 8 m off on either side and passes; with 5
                // records behind it the mean moves by 4 m, and those 5 are 12 m off.
                summary.jump |= std::abs(deviation) > kJumpLimitMetres;
                sumOfSquares += deviation * deviation;
            }
        }
        numValues += count;
        ++numMeans;
    }
    // Each mean uses up one value. Stretches of 1.0, 1.2 and 5.0, 5.4 have the means 1.1 and 5.2,
    // squares that add up to 0.10, and a divisor of 4 - 2, so the rms is 0.22 m. With no more than
    // one value per stretch there is no scatter to measure, and rms stays empty.
    if (numValues - numMeans > 0) {
        summary.rms = std::sqrt(sumOfSquares / (numValues - numMeans));
    }
}

t_summary summarise(t_window window, std::size_t frequency, double interval, bool withMultipath) {
    t_summary summary;
    for (const t_oneObs& record : window) {
        const t_oneObs::t_frequency& values = record.frequencies[frequency];
        (values.hasPhase ? summary.anyPhase : summary.phaseMissing) = true;
        summary.slip |= values.slip;
        // Class 0 means no strength, so it must not win the minimum: 0, 7, 5 gives 5.
        if (values.SNR > 0 && (summary.minSNR == 0 || values.SNR < summary.minSNR)) {
            summary.minSNR = values.SNR;
        }
    }
    if (withMultipath) {
        testMultipath(window, frequency, interval, summary);
    }
    return summary;
}

/// True when the window holds a jump.
bool checkWindow(t_prn prn, t_window window, double interval,
                 const std::optional<t_polarPoint>& direction, t_plotData& plots) {
    // The combination needs a GLONASS satellite's own frequencies, which its observations lack.
    const bool withMultipath = prn.system != 'R';
    const t_summary summaries[] = {summarise(window, 0, interval, withMultipath),
                                   summarise(window, 1, interval, withMultipath)};
    // Each combination contains both phases, so a jump in either one spoils the multipath of both
    // frequencies.
    const bool jump = summaries[0].jump || summaries[1].jump;
    const bool gap = hasGap(window, interval);
    const double hours = mjdHours(window.front().time);
    const t_polarPoint place = direction.value_or(t_polarPoint());

    t_availData& availability = plots.availability[prn];
    for (std::size_t i = 0; i < std::size(kSeries); ++i) {
        const t_summary& summary = summaries[i];
        const t_frequencySeries& series = kSeries[i];
        if (summary.rms && !jump) {
            (plots.*series.multipath).push_back({place.az, place.zen, *summary.rms});
        }
        (plots.*series.strength)
            .push_back({place.az, place.zen, static_cast<double>(summary.minSNR)});
        // A frequency without phase in the whole window gets no mark. Otherwise it gets exactly
        // one: a slip or jump outranks a gap, and a gap or missing phase outranks ok.
        if (summary.anyPhase) {
            const auto withoutSlip = gap || summary.phaseMissing ? series.gap : series.ok;
            (availability.*(jump || summary.slip ? series.slip : withoutSlip)).push_back(hours);
        }
    }
    if (direction) {
        availability.eleTim.push_back(hours);
        availability.eleDeg.push_back(90.0 - direction->zen);
    }
    return jump;
}

} // namespace

std::optional<t_oneObs> t_oneObs::from(const t_obs& obs) {
    const auto value = [&](std::string_view type) { return obs.measdata(type, 3.0); };
    const double L1 = value("L1");
    const double L2 = value("L2");
    t_frequency first = {L1 != 0.0, obs.slipL1, strengthClass(value("S1"), obs.snrL1), {}};
    t_frequency second = {L2 != 0.0, obs.slipL2, strengthClass(value("S2"), obs.snrL2), {}};

    const double f1 = t_CST::f1(obs.satSys, obs.slotNum);
    const double f2 = t_CST::f2(obs.satSys, obs.slotNum);
    if (first.hasPhase && second.hasPhase && f1 > 0.0 && f2 > 0.0) {
        const double L1m = L1 * t_CST::c / f1;
        const double L2m = L2 * t_CST::c / f2;
        // The ionosphere delays the code by K / f^2 and advances the phase by as much, so code
        // minus phase holds 2K / f^2. The phase difference is K (f1^2 - f2^2) / (f1^2 f2^2), which
        // makes this value 2K / (f1^2 f2^2). Multiplied by the square of the other frequency, it
        // cancels that term.
        const double ionosphere = 2.0 * (L1m - L2m) / (f1 * f1 - f2 * f2);
        const auto combine = [&](double code, double phase, double otherFrequency) {
            const double result = code - phase - otherFrequency * otherFrequency * ionosphere;
            // Equal frequencies would have divided by zero above; the result is then not finite
            // and is dropped.
            return code != 0.0 && std::isfinite(result) ? std::optional(result) : std::nullopt;
        };
        first.MP = combine(value("C1"), L1m, f2);
        second.MP = combine(value("C2"), L2m, f1);
    }
    // Phases alone do not keep a record, nor does a slip flag.
    if (!first.MP && !second.MP && first.SNR == 0 && second.SNR == 0) {
        return std::nullopt;
    }
    return t_oneObs{obs.time(), {first, second}};
}

// The counts are computed from the member, which must therefore stay declared first. At 30 s the
// step is 1 and the length 20; at 1 s they are 30 and 600.
t_windowScheme::t_windowScheme(double intervalSeconds)
    : interval(intervalSeconds), step(recordsIn(kStepSeconds, interval, 1.0)),
      length(recordsIn(kWindowSeconds, interval, 2.0)) {}

int checkSatellite(t_prn prn, std::span<const t_oneObs> records, const t_windowScheme& scheme,
                   const t_skyPosition& skyPosition, t_plotData& plots) {
    int numJumps = 0;
    // Windows overlap, so a jump is new only behind the window that showed the last one.
    std::size_t countedUpTo = 0;
    // Windows are counted in records, not in time, so one with a gap inside spans more than its
    // nominal ten minutes. Too few records for a window give no points and 0 jumps.
    for (std::size_t start = 0; start + scheme.length < records.size(); start += scheme.step) {
        const t_window window = records.subspan(start, scheme.length);
        const bool jump =
            checkWindow(prn, window, scheme.interval, skyPosition(window.front().time), plots);
        // With a length of 20 and a step of 1, a jump first seen from record 5 is seen again by
        // the windows behind it. Those that start before record 25 are not counted.
        if (jump && start >= countedUpTo) {
            ++numJumps;
            countedUpTo = start + scheme.length;
        }
    }
    return numJumps;
}
