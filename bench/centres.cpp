// Writes a raw stream file in which made-up centres correct all GPS and GLONASS satellites:
//
//   centres NUMBER EPOCHS > centres.raw
//
// The stations are AC1, AC2 and so on, and the epochs are 10 s apart.

#include "app/ruxconst.h"
#include "corrections/ephemeris.h"
#include "corrections/ssrstream.h"
#include "support/numbertext.h"
#include "tests/support/sampleephemerides.h"
#include "tests/support/testdata.h"

#include <cmath>
#include <iostream>

namespace {

// Spacing of the epochs written by main: with EPOCHS at 3 they lie 0, 10 and 20 s after the start.
constexpr double kSamplingSec = 10.0;

std::string correctionFrame(const std::vector<t_ephPtr>& ephemerides, char system, int centre,
                            const ruxTime& time) {
    ClockOrbit message;
    // The header announces another message of the same epoch for 'G' only, because main puts the
    // 'R' frame right behind it. Swapping the two calls there means changing this condition too.
    message.header = {.messageType = {system, e_ssrContent::combined},
                      .epochTime = ssrEpochTime(system, time),
                      .moreMessagesFollow = system == 'G'};
    for (const t_ephPtr& eph : ephemerides) {
        if (const t_prn prn = eph->prn(); prn.system == system) {
            // Stays within 0.01 either way and depends on nothing but centre, satellite and time,
            // so equal arguments give the same file again.
            const double noise = 0.01 * std::sin(centre * prn.number * time.gpssec());
            // Centres differ by a whole offset and share the part of the satellite: centre 2 and
            // satellite 1 give 2 + 0.84, plus the noise. The IOD ties the correction to the
            // ephemeris that main writes.
            message.sat.push_back({.ID = prn.number,
                                   .IOD = eph->IOD(),
                                   .deltaClockC0 = centre + std::sin(prn.number) + noise});
        }
    }
    return MakeClockOrbit(message);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::cerr << "usage: centres NUMBER EPOCHS\n";
        return EXIT_FAILURE;
    }
    // Text without a number counts as 0. The loop over it then does nothing, and the file holds
    // the ephemerides alone.
    const int numCentres = parseInt(argv[1]).value_or(0);
    const int numEpochs = parseInt(argv[2]).value_or(0);
    const ruxTime start("2024-03-13T12:01:00");

    std::vector<t_ephPtr> ephemerides;
    for (int number = 1; number <= kNumGpsSatellites; ++number) {
        ephemerides.push_back(std::make_shared<t_ephGPS>(sampleGps(number, start), start));
        if (number <= kNumGlonassSlots) {
            ephemerides.push_back(std::make_shared<t_ephGlo>(sampleGlonass(number, start), start));
        }
    }
    std::cout << kRawFileStart;
    // The ephemerides go out once, ahead of the corrections that refer to them by IOD.
    for (const t_ephPtr& eph : ephemerides) {
        std::cout << rawBlock(start, "EPH", "RTCM_3", eph->RTCM3());
    }
    for (int epoch = 0; epoch < numEpochs; ++epoch) {
        const ruxTime time = start + epoch * kSamplingSec;
        for (int centre = 1; centre <= numCentres; ++centre) {
            std::cout << rawBlock(time, "AC" + std::to_string(centre), "RTCM_3",
                                  correctionFrame(ephemerides, 'G', centre, time) +
                                      correctionFrame(ephemerides, 'R', centre, time));
        }
    }
    // A write that failed earlier leaves the stream in a failed state, so this also reports an
    // error from the loops above.
    return std::cout.flush() ? EXIT_SUCCESS : EXIT_FAILURE;
}
