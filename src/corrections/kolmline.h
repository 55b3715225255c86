#pragma once

// A line of KOLM2ASCII gives one satellite's orbit correction in Earth-fixed axes, and its whole
// clock in metres:
//
//   MJD  seconds-of-day  satellite  IOD  dX dY dZ  clock  dVX dVY dVZ

#include "corrections/corrlines.h"

#include <optional>
#include <span>
#include <string_view>

class t_ephStore;

constexpr std::size_t kKolmWords = 11;

/// The combined correction line for the words of a line. Nothing when a number cannot be read, or
/// the store has no ephemeris of that IOD and day.
std::optional<t_corrEpoch> convertKolmLine(std::span<const std::string_view, kKolmWords> words,
                                           const t_ephStore& store);
