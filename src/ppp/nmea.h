#pragma once

// A position as NMEA 0183 sentences, each ended by a line feed. The time is written as it is given,
// and the height is the ellipsoidal one, with a geoid separation of 0.

#include "app/geodesy.h"
#include "app/ruxtime.h"
#include "support/outputfile.h"

#include <string>

std::string rmcSentence(const ruxTime& time, const t_ellipsoidal& place);
std::string ggaSentence(const ruxTime& time, const t_ellipsoidal& place, int numSatellites);

/// The order of the sentences of an NMEA file, by their time: an RMC gives date and time, a GGA its
/// time on the date of the RMC before it. A file that is continued so takes none earlier than its
/// last. `staID` names the stream in the report of those skipped, told to `notice`.
t_recordOrder nmeaOrder(const std::string& staID, t_reporter notice);
