#pragma once

#include "corrections/clock_orbit_rtcm.h"
#include "corrections/ephstore.h"
#include "upload/helmert.h"
#include "upload/rtnet.h"

#include <map>
#include <string>
#include <vector>

/// Turns precise orbits and clocks into SSR messages that correct the broadcast ephemerides.
class t_ssrConverter {
public:
    struct t_options {
        t_helmert frame;
        bool centreOfMass = false; ///< else the corrections lead to the antenna phase centre
        int providerID = 0;
        int solutionID = 0;
        int iodSSR = 0;
        /// The interval of orbit messages [s], with clock messages at every epoch. With 0, every
        /// epoch has combined messages.
        double orbitSampling = 0.0;
    };

    struct t_result {
        std::string messages;      ///< all frames of the epoch; empty when nothing is corrected
        std::string orbitMessages; ///< those of them that hold orbits alone
        std::vector<t_rtnetSatellite> satellites; ///< those that have an ephemeris
    };

    explicit t_ssrConverter(t_options options) : _options(std::move(options)) {}

    /// `now` tells which ephemerides are too new for users to have them.
    t_result convert(const t_rtnetEpoch& epoch, const t_ephStore& store, const ruxTime& now);

private:
    /// What the latest orbit message said of a satellite; its clock messages must agree.
    struct t_pin {
        t_ephPtr eph;
        bool orbitSent = false;
    };
    struct t_systemRecords {
        std::vector<ClockOrbit::t_satellite> corrections;
        std::vector<Bias::t_satellite> biases;
    };

    t_ephPtr chooseEph(const t_ephPair& pair, bool orbitEpoch, const ruxTime& now) const;
    std::optional<ClockOrbit::t_satellite> processSatellite(const t_eph& eph, const ruxTime& time,
                                                            const t_rtnetSatellite& sat) const;
    void encode(const std::map<char, t_systemRecords>& systems, const ruxTime& time,
                bool orbitEpoch, t_result& result) const;

    t_options _options;
    std::map<t_prn, t_pin> _pins;
};
