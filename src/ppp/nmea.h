#pragma once

// A position as NMEA 0183 sentences, each ended by a line feed. The time is written as it is given,
// and the height is the ellipsoidal one, with a geoid separation of 0.

#include "app/geodesy.h"
#include "app/ruxtime.h"

#include <string>

std::string rmcSentence(const ruxTime& time, const t_ellipsoidal& place);
std::string ggaSentence(const ruxTime& time, const t_ellipsoidal& place, int numSatellites);
