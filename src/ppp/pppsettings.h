#pragma once

#include "ppp/pppopt.h"

/// The positioning options as the settings have them now.
t_pppOpt pppOptionsFromSettings();
/// Whether "pppSPP" asks for positions from files instead of streams.
bool isPostProcessingSelected();
