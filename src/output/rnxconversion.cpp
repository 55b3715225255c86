#include "output/rnxconversion.h"

#include "support/numbertext.h"

#include <algorithm>
#include <utility>

namespace {

/// A system that version 2 knows, and the version 3 names of the types that it has there.
struct t_systemTypes {
    char system;
    std::string_view types;
};

constexpr t_systemTypes kSystems[] = {
    {'G', "C1C C2C C5C C1P C2P L1 L2 L5 D1 D2 D5 S1 S2 S5"},
    {'R', "C1C C2C C1P C2P L1 L2 D1 D2 S1 S2"},
    {'E', "C1 C5 C6 C7 C8 L1 L5 L6 L7 L8 D1 D5 D6 D7 D8 S1 S5 S6 S7 S8"},
    {'S', "C1C C5C L1 L5 D1 D5 S1 S5"},
};

/// The systems that version 2 does not know, for the note on what is left out.
constexpr std::pair<char, std::string_view> kOtherSystemNames[] = {
    {'C', "BeiDou"},
    {'I', "NavIC"},
    {'J', "QZSS"},
};

bool isKnownToVersion2(char system) {
    return std::ranges::find(kSystems, system, &t_systemTypes::system) != std::end(kSystems);
}

std::string systemName(char system) {
    const auto* entry =
        std::ranges::find(kOtherSystemNames, system, [](const auto& e) { return e.first; });
    return entry != std::end(kOtherSystemNames) ? std::string(entry->second)
                                                : std::string(1, system);
}

} // namespace

std::string type2to3(char system, const std::string& type) {
    const auto* entry = std::ranges::find(kSystems, system, &t_systemTypes::system);
    if (entry != std::end(kSystems)) {
        for (const std::string_view candidate : splitWords(entry->types)) {
            if (type3to2(system, std::string(candidate)) == type) {
                return std::string(candidate);
            }
        }
    }
    return {};
}

std::string type3to2(char system, const std::string& type) {
    // W and Y are the encrypted P code of GPS, and D is that code tracked by cross-correlation.
    const std::string_view precise = system == 'G' ? "PWYD" : "P";
    const bool isPCode = (type.starts_with("C1") || type.starts_with("C2")) &&
                         precise.find(type.back()) != std::string_view::npos;
    return isPCode ? std::string{'P', type[1]} : type.substr(0, 2);
}

t_rnxObsHeader t_rnxConverter::adopt(const t_rnxObsHeader& input, double targetVersion) {
    _output = input;
    _output.comments.clear();
    _output.scaleFactors.clear(); // they were applied on reading
    _sources.clear();
    if (isRnxV3(input.version) == isRnxV3(targetVersion)) {
        _trafo = trafoNone;
        _output.version = input.version > 0.0 ? input.version : kRnxVersion2;
        return _output;
    }
    _output.obsTypesV2.clear();
    _output.obsTypesV3.clear();
    _output.signalRecords.clear();
    if (isRnxV3(targetVersion)) {
        mapTypes2to3(input);
    } else {
        mapTypes3to2(input);
    }
    return _output;
}

void t_rnxConverter::mapTypes2to3(const t_rnxObsHeader& input) {
    _trafo = trafo2to3;
    _output.version = kRnxVersion3;
    for (const t_systemTypes& entry : kSystems) {
        for (std::size_t i = 0; i < input.obsTypesV2.size(); ++i) {
            const std::string type = type2to3(entry.system, input.obsTypesV2[i]);
            if (!type.empty()) {
                t_rnxObsHeader::t_types& types = _output.obsTypesV3[entry.system];
                _sources[entry.system].push_back({i, types.size(), 0});
                types.push_back(type);
            }
        }
    }
}

void t_rnxConverter::mapTypes3to2(const t_rnxObsHeader& input) {
    _trafo = trafo3to2;
    _output.version = kRnxVersion2;
    t_rnxObsHeader::t_types& types = _output.obsTypesV2;
    for (const t_systemTypes& entry : kSystems) {
        const std::span<const std::string> inputTypes = input.obsTypes(entry.system);
        for (std::size_t i = 0; i < inputTypes.size(); ++i) {
            const std::string type = type3to2(entry.system, inputTypes[i]);
            const std::size_t index = std::ranges::find(types, type) - types.begin();
            if (index == types.size()) {
                types.push_back(type);
            }
            const char phaseSignal = type.starts_with('L') ? inputTypes[i].back() : '\0';
            _sources[entry.system].push_back({i, index, phaseSignal});
        }
    }
}

const t_rnxEpo& t_rnxConverter::convert(const t_rnxEpo& epoch) {
    if (_trafo == trafoNone) {
        return epoch;
    }
    _epoch.tt = epoch.tt;
    _epoch.rnxSat.resize(epoch.rnxSat.size());
    // A satellite of a system that the output has no types for would be an empty record, and one
    // of a system that the output's version does not know.
    std::size_t numKept = 0;
    for (const t_rnxSat& sat : epoch.rnxSat) {
        if (const auto sources = _sources.find(sat.prn.system); sources != _sources.end()) {
            convertSatellite(sat, sources->second, _epoch.rnxSat[numKept++]);
        } else if (!isKnownToVersion2(sat.prn.system)) {
            _leftOut.insert(sat.prn);
        }
    }
    _epoch.rnxSat.resize(numKept);
    return _epoch;
}

std::string t_rnxConverter::leftOutNote() const {
    if (_leftOut.empty()) {
        return {};
    }
    std::string names;
    char listed = 0; // the satellites come by system
    for (const t_prn& prn : _leftOut) {
        if (std::exchange(listed, prn.system) != prn.system) {
            names += (names.empty() ? "" : ", ") + systemName(prn.system);
        }
    }
    const std::size_t count = _leftOut.size();
    return "RINEX 2 has no types for " + names + ": " + std::to_string(count) +
           (count == 1 ? " satellite" : " satellites") + " left out";
}

/// Where several signals share one type of version 2, the first that has a value fills it: older
/// satellites send only some of them. Each signal's phase has its own ambiguity, so a change of
/// signal is flagged as a loss of lock.
void t_rnxConverter::convertSatellite(const t_rnxSat& input, std::span<const t_source> sources,
                                      t_rnxSat& output) {
    const std::span<const std::string> types = _output.obsTypes(input.prn.system);
    output.prn = input.prn;
    output.obs.assign(types.size(), {});
    for (const t_source& source : sources) {
        t_rnxValue& field = output.obs[source.output];
        if (field.value != 0.0 || input.obs[source.input].value == 0.0) {
            continue;
        }
        field = input.obs[source.input];
        if (source.phaseSignal != 0) {
            char& signal = _phaseSignals[{input.prn, types[source.output].back()}];
            const char before = std::exchange(signal, source.phaseSignal);
            field.lli |= before != 0 && before != signal ? t_rnxValue::kLockLost : 0;
        }
    }
}
