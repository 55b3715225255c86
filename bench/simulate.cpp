// Writes made-up streams to standard output:
//
//   rtcm3   a simulated station's MSM7 of six systems
//   raw     the same as a raw stream file
//   ppp     a raw stream file of a station that can be positioned, and of its corrections

#include "support/numbertext.h"
#include "tests/support/madeupstation.h"
#include "tests/support/simulator.h"

#include <iostream>

namespace {

/// Empty for an unknown kind.
std::string streams(std::string_view kind, const ruxTime& start, int seconds) {
    const t_simulator simulator({.systems = "GRESJC"});
    if (kind == "rtcm3") {
        return simulator.stream(start, seconds);
    }
    if (kind == "raw") {
        return simulator.rawFile("SIMU0", start, seconds);
    }
    return kind == "ppp" ? t_madeUpStation("GR", start).rawFile(seconds, 1) : "";
}

} // namespace

int main(int argc, char* argv[]) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const bool complete = arguments.size() == 3;
    const ruxTime start = complete ? ruxTime(arguments[1]) : ruxTime();
    const int seconds = complete ? parseInt(arguments[2]).value_or(0) : 0;
    const std::string output =
        start.valid() && seconds > 0 ? streams(arguments[0], start, seconds) : "";
    if (output.empty()) {
        std::cerr << "usage: simulate rtcm3|raw|ppp 2024-03-13T00:00:00 SECONDS\n";
        return 1;
    }
    return (std::cout << output).flush() ? 0 : 1;
}
