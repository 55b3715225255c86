#pragma once

#include "upload/cmbcorr.h"

class ruxAntex;

/// One combined epoch, in the forms in which it leaves the combination.
struct t_cmbOutput {
    std::string rtnetText;              ///< for the uploads; see upload/rtnet.h
    std::vector<std::string> corrLines; ///< for the PPP client, from the station "INTERNAL"
    /// Satellites whose positions could not be moved to the centre of mass, each once.
    std::vector<t_prn> antennasNotFound;
};

/// A satellite whose correction cannot be applied is left out. Without `antex`, which may be null,
/// the positions stay those of the phase centres.
t_cmbOutput dumpResults(const ruxTime& time, const t_cmbResults& results, const ruxAntex* antex);
