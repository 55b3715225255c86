#pragma once

#include "decoders/observation.h"
#include "output/rnxepoch.h"
#include "output/rnxobsheader.h"

/// Fills a fresh record from one satellite of a RINEX epoch. Blank columns and types that a record
/// cannot hold are skipped with their flags. The GLONASS channel is left to the caller.
void setObsFromRnx(const t_rnxObsHeader& header, const t_rnxEpo& epo, const t_rnxSat& rnxSat,
                   t_obs& obs);
