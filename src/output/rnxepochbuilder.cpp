/*
 * Turns decoded observations into RINEX epochs and carries slips over to the loss-of-lock flags.
 * track() compares slip counters and leaves a mark for each satellite and band, which build() puts
 * on the phases it writes and then clears. A mark thus survives epochs that are tracked but not
 * written. The columns of a system are worked out on first use and kept until the header changes
 * or the system's first P code observation on L2 arrives.
 */
#include "output/rnxepochbuilder.h"

#include "support/numbertext.h"

namespace {

constexpr std::string_view kDefaultTypesV2 = "C1 P1 L1 S1 C2 P2 L2 S2";

constexpr std::pair<char, std::string_view> kDefaultTypesV3[] = {
    {'G', "C1C L1C D1C S1C C1P L1P D1P S1P C2C L2C D2C S2C C2P L2P D2P S2P C5 D5 L5 S5"},
    {'R', "C1C L1C D1C S1C C1P L1P D1P S1P C2C L2C D2C S2C C2P L2P D2P S2P"},
    {'E', "C1 L1 D1 S1 C5 L5 D5 S5 C6 L6 D6 S6 C7 L7 D7 S7 C8 L8 D8 S8"},
    {'J', "C1 L1 D1 S1 C2 L2 D2 S2 C5 L5 D5 S5 C6 D6 L6 S6"},
    {'S', "C1 L1 D1 S1 C5 L5 D5 S5"},
    {'C', "C2 L2 D2 S2 C6 L6 D6 S6 C7 L7 D7 S7"},
};

t_rnxObsHeader::t_types typeList(std::string_view text) {
    const std::vector<std::string_view> types = splitWords(text);
    return {types.begin(), types.end()};
}

} // namespace

void addDefaultObsTypes(t_rnxObsHeader& header) {
    if (header.obsTypesV2.empty()) {
        header.obsTypesV2 = typeList(kDefaultTypesV2);
    }
    // The defaults come for all systems or for none: a header that lists types for a single system
    // gets none for the others.
    if (header.obsTypesV3.empty()) {
        for (const auto& [system, types] : kDefaultTypesV3) {
            header.obsTypesV3[system] = typeList(types);
        }
    }
}

void t_rnxEpochBuilder::setHeader(const t_rnxObsHeader& header) {
    _header = header;
    _columns.clear();
}

void t_rnxEpochBuilder::track(std::span<const t_obs> observations) {
    for (const t_obs& obs : observations) {
        trackSlips(obs);
        if (obs.hasGroup(e_bandGroup::l2P) && _systemsWithL2P.insert(obs.satSys).second) {
            startUsingL2P(obs.satSys);
        }
    }
}

void t_rnxEpochBuilder::trackSlips(const t_obs& obs) {
    const auto [entry, isNew] = _locks.try_emplace(obs.prn());
    const int counters[] = {obs.slipCntL1, obs.slipCntL2, obs.slipCntL5};
    for (std::size_t band = 0; band < kBands.size(); ++band) {
        t_lock& lock = entry->second[band];
        // A satellite's first observation only stores its counters. A negative counter sets no
        // mark but is stored, so 3, -1, 3 marks a loss at the second 3. The mark is combined with
        // |= so that a later epoch without a slip does not remove it before it was written.
        lock.lost |= !isNew && counters[band] >= 0 && counters[band] != lock.counter;
        lock.counter = counters[band];
    }
}

void t_rnxEpochBuilder::startUsingL2P(char system) {
    // The kept columns may still read "L2" as the civil signal; columnsOf() builds them again on
    // the next use.
    _columns.erase(system);
    // "L2" goes on with another signal, which has its own ambiguity.
    for (auto& [prn, locks] : _locks) {
        t_lock& lock = locks[kBands.find('2')];
        // A band whose phase was never written has no earlier value to break with. Version 3 names
        // the two signals apart, so nothing changes under its names.
        lock.lost |= prn.system == system && lock.written && !isRnxV3(_header.version);
    }
}

const t_rnxEpo& t_rnxEpochBuilder::build(std::span<const t_obs> observations) {
    // At least one observation is needed, and the first one's time stands for the whole epoch.
    _epoch.tt = observations.front().time();
    _epoch.rnxSat.resize(observations.size());
    auto sat = _epoch.rnxSat.begin();
    for (const t_obs& obs : observations) {
        buildSatellite(obs, *sat++);
    }
    return _epoch;
}

void t_rnxEpochBuilder::buildSatellite(const t_obs& obs, t_rnxSat& sat) {
    t_locks& locks = _locks[obs.prn()];
    // In version 3 one band can have several phases, such as L1C and L1P. Each is flagged from
    // this copy, as the first one written already clears the mark in `locks`.
    const t_locks before = locks;
    sat.prn = obs.prn();
    sat.obs.clear();
    for (const t_column& column : columnsOf(obs.satSys)) {
        t_rnxValue& field = sat.obs.emplace_back();
        field.value = obs.measdata(column.type);
        // A phase without a value leaves the mark in place for the next epoch that has one.
        if (field.value != 0.0 && column.phaseBand != std::string_view::npos) {
            field.lli = before[column.phaseBand].lost ? t_rnxValue::kLockLost : 0;
            locks[column.phaseBand].lost = false;
            locks[column.phaseBand].written = true;
        }
    }
}

const std::vector<t_rnxEpochBuilder::t_column>& t_rnxEpochBuilder::columnsOf(char system) {
    const auto [entry, isNew] = _columns.try_emplace(system);
    if (isNew) {
        // Version 2 has one "L2": that of the P code, unless the stream has the civil signal only.
        const bool civilL2 = !isRnxV3(_header.version) && !_systemsWithL2P.contains(system);
        for (const std::string& name : _header.obsTypes(system)) {
            const bool redirected = civilL2 && (name == "L2" || name == "D2" || name == "S2");
            const bool isPhase = name.size() > 1 && name[0] == 'L';
            // "L5" gives index 2 in kBands. "L7" is not found there and gives npos, so such a
            // phase is written without a flag.
            entry->second.push_back(
                {t_obsType(system, redirected ? name + 'C' : name, _header.version),
                 isPhase ? kBands.find(name[1]) : std::string_view::npos});
        }
    }
    return entry->second;
}
