#pragma once

// Observation types and epochs from one major version of RINEX to the other.

#include "output/rnxepoch.h"
#include "output/rnxobsheader.h"

#include <set>

/// Empty when the system has no such type.
std::string type2to3(char system, const std::string& type);
std::string type3to2(char system, const std::string& type);

/// Converts the epochs of an input file to the observation types of an output file.
class t_rnxConverter {
public:
    /// The header that the output needs for this input. If the input is on the same side of version
    /// 3 as `targetVersion` it keeps its version and its types. Comments are not taken over.
    t_rnxObsHeader adopt(const t_rnxObsHeader& input, double targetVersion);

    /// For an epoch of the input that was adopted last. The result is valid until the next call.
    const t_rnxEpo& convert(const t_rnxEpo& epoch);

    /// Names the systems of the epochs converted so far that version 2 has no types for, and how
    /// many satellites they had: their records are not written. Empty when there were none.
    std::string leftOutNote() const;

private:
    enum e_trafo { trafoNone, trafo2to3, trafo3to2 };

    /// An input type that can fill an output type.
    struct t_source {
        std::size_t input;
        std::size_t output;
        /// The attribute of a phase of version 3; else 0.
        char phaseSignal;
    };

    void mapTypes2to3(const t_rnxObsHeader& input);
    void mapTypes3to2(const t_rnxObsHeader& input);
    void convertSatellite(const t_rnxSat& input, std::span<const t_source> sources,
                          t_rnxSat& output);

    e_trafo _trafo = trafoNone;
    t_rnxObsHeader _output;
    std::map<char, std::vector<t_source>> _sources; ///< by system, in the order of the input
    /// By satellite and band, the signal whose phase was written last.
    std::map<std::pair<t_prn, char>, char> _phaseSignals;
    std::set<t_prn> _leftOut; ///< of all inputs adopted so far
    t_rnxEpo _epoch;
};
