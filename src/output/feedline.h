#pragma once

#include <string>
#include <string_view>

struct t_obs;

/// Appends the feed's line for one record: station, GPS week, seconds, asciiSatLine(), line feed.
void appendFeedLine(std::string& out, std::string_view staID, const t_obs& obs);

/// Appends the satellite, its GLONASS channel, and for each signal of its system a label, code,
/// phase, Doppler, strength and slip counter. Systems other than G, R and E have no signals here.
void asciiSatLine(std::string& out, const t_obs& obs);
