#pragma once

#include "tests/support/files.h"

/// Checks correction lines of the first two hours of the ESBC recordings against the lines that
/// were made from the same products: the same satellites and IODs, and orbit offsets and clocks
/// within a tolerance [m]. The first epoch, at which ephemerides are still arriving, is left out.
void expectEsbcCorrections(const std::vector<std::string>& lines, double tolerance,
                           const t_tempDir& dir);
