// Writes a simulated station's MSM7 of six systems to standard output.

#include "support/numbertext.h"
#include "tests/support/simulator.h"

#include <iostream>

int main(int argc, char* argv[]) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const bool complete = arguments.size() == 3;
    const ruxTime start = complete ? ruxTime(arguments[1]) : ruxTime();
    const int seconds = complete ? parseInt(arguments[2]).value_or(0) : 0;
    if (!start.valid() || seconds <= 0 || (arguments[0] != "raw" && arguments[0] != "rtcm3")) {
        std::cerr << "usage: simulate raw|rtcm3 2024-03-13T00:00:00 SECONDS\n";
        return 1;
    }
    const t_simulator simulator({.systems = "GRESJC"});
    std::cout << (arguments[0] == "raw" ? simulator.rawFile("SIMU0", start, seconds)
                                        : simulator.stream(start, seconds));
    return std::cout.flush() ? 0 : 1;
}
