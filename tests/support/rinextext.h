#pragma once

// Made-up RINEX observation files.

#include "output/rnxepoch.h"

#include <QString>

#include <string>

/// One header line.
std::string rnxLine(std::string_view content, std::string_view label);

/// A header that starts at 2024-03-01 00:00. `types` holds the content of each line of types, and
/// `more` whole lines to add.
std::string rnxHeader(double version, const std::vector<std::string>& types, double interval = 30.0,
                      const std::string& more = "");

/// That many seconds behind the start of such a header.
ruxTime rnxTime(double seconds);
std::string rnxEpochText(double version, double seconds, const std::vector<t_rnxSat>& satellites);

/// Throws as the reader does.
std::vector<t_rnxEpo> readRnxEpochs(const QString& path);
/// Their times in milliseconds behind that start.
std::vector<long> rnxTimesMs(const std::vector<t_rnxEpo>& epochs);
