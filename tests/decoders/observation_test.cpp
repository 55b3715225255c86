/*
 * Checks how observation types map to value slots and when a stored value may be read under
 * another type name. A slot is four times the band group plus 0 to 3 for code, phase, Doppler and
 * signal strength, so D2W is 4 * 3 + 2 = 14.
 */
#include "decoders/observation.h"

#include <gtest/gtest.h>

// The same name can depend on version and system: GPS C2 is slot 4 in version 2 but 12 in version
// 3. Unknown types give -1.
TEST(Observation, TypesResolveToTheSlotOfTheirSystem) {
    const struct {
        char system;
        const char* type;
        double version;
        int slot;
    } cases[] = {
        {'G', "L1C", 3, 1},  {'G', "C1W", 3, 8}, {'G', "S1X", 3, 39}, {'J', "C1Z", 3, 32},
        {'G', "D2W", 3, 14}, {'G', "L2X", 3, 5}, {'G', "C5", 3, 16},  {'E', "L8X", 3, 29},
        {'G', "C1", 2, 0},   {'G', "P1", 2, 8},  {'G', "C2", 2, 4},   {'G', "P2", 2, 12},
        {'G', "L2", 2, 13},  {'G', "C2", 3, 12}, {'C', "C2", 3, 4},   {'C', "L2I", 3, 5},
        {'J', "S2", 3, 7},   {'E', "C1X", 3, 0}, {'E', "L1B", 3, 1},  {'R', "C3Q", 3, -1},
        {'G', "X1C", 3, -1}, {'G', "P1", 3, -1}, {'G', "C", 3, -1},   {'G', "", 2, -1},
    };
    for (const auto& [system, type, version, slot] : cases) {
        EXPECT_EQ(t_obsType(system, type, version).slot(), slot) << system << ' ' << type;
    }
}

TEST(Observation, ATypeGivesItsOwnSignalOrNothing) {
    const struct {
        const char* tracked;
        const char* type;
        bool given;
    } cases[] = {
        {"5Q", "C5Q", true},  {"5Q", "C5I", false}, {"5Q", "C5", true},  {"2L", "C2C", true},
        {"2L", "C2X", false}, {"2 ", "C2L", true},  {"2W", "C2P", true}, {"2W", "C2D", false},
    };
    for (const auto& [tracked, type, given] : cases) {
        t_obs obs;
        obs.setMeasdata(type, 3.0, 7.0);
        // Filled in after the value is set, so that the table's tracked signal is the one in
        // force.
        obs.codeTypes.fill(tracked);
        EXPECT_EQ(obs.measdata(type, 3.0), given ? 7.0 : 0.0) << tracked << " as " << type;
    }
}

TEST(Observation, AnEmptyFieldErasesNothing) {
    t_obs obs;
    obs.setMeasdata("L2W", 3.0, 7.0);
    // L2P shares the slot of L2W, where a zero means a missing value and must not overwrite.
    obs.setMeasdata("L2P", 3.0, 0.0);
    EXPECT_EQ(obs.measdata("L2", 2.11), 7.0);
}
