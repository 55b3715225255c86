// Makes the example recording:  build/tests/ppp/make_demo > examples/demo.raw

#include "tests/support/madeupstation.h"
#include "tests/support/rtcm3encoder.h"
#include "tests/support/testdata.h"

#include <iostream>

namespace {

constexpr int kDurationSec = 600;
constexpr int kObservationIntervalSec = 5;
// The loop tests both intervals by remainder, so they have to be multiples of the 5-second step.
// An interval of 12 would only be met every 60 seconds.
constexpr int kCorrectionIntervalSec = 10;
constexpr int kEphemerisIntervalSec = 120;

} // namespace

int main() {
    const t_madeUpStation station;
    std::cout << kRawFileStart;
    for (int second = 0; second < kDurationSec; second += kObservationIntervalSec) {
        const ruxTime time = station.start() + second;
        const std::string frames =
            second % kEphemerisIntervalSec == 0 ? station.stationFrames() : "";
        std::cout << rawBlock(time, "DEMO", "RTCM_3",
                              frames + encodeMsm(station.observations(time)));
        if (second % kCorrectionIntervalSec == 0) {
            std::cout << rawBlock(time, "SSR", "RTCM_3", station.correctionFrames(time));
        }
    }
    // A write that fails earlier leaves the stream in a failed state, so this one test after the
    // flush covers the whole recording.
    return std::cout.flush() ? EXIT_SUCCESS : EXIT_FAILURE;
}
