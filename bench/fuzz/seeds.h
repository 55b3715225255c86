#pragma once

// Made-up inputs, and the beginnings of the real recordings where they are present.

#include "bench/fuzz/targets.h"

/// What the program writes for the scene.
struct t_sceneFiles {
    std::string obs;
    std::string nav;
    std::string corrections;
};
/// The first call runs the program, so it must come before any other run.
const t_sceneFiles& sceneFiles();

t_seeds rtcm3Seeds();
t_seeds ssrSeeds();
t_seeds zeboSeeds();
/// Of three bytes a word, without parity.
t_seeds rtcm2Seeds();
t_seeds kolmSeeds();
t_seeds rtnetSeeds();
t_seeds rawSeeds();
t_seeds observationSeeds();
t_seeds navigationSeeds();
t_seeds antexSeeds();
t_seeds correctionSeeds();
t_seeds casterSeeds();
