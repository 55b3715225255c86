#pragma once

#include "app/prn.h"
#include "support/matrix.h"

#include <QString>

#include <map>
#include <optional>
#include <string>
#include <string_view>

/// The L1 and L2 phase centre offsets of an antenna calibration file (ANTEX 1.4). The phase centre
/// variations are not used.
class ruxAntex {
public:
    /// Adds the file's antennas; of several with one name the last holds. The result is 0, or -1
    /// when the file cannot be read, its blocks are out of order or it holds no antenna.
    int readFile(const QString& fileName);
    /// Why readFile() failed, with the file's name.
    const std::string& error() const { return _error; }

    /// What a receiver antenna's up offsets add to the ionosphere-free range [m] at an elevation
    /// [rad]; nothing for an unknown antenna. The name has 20 characters, the radome included.
    std::optional<double> pco(std::string_view antennaName, double elevation) const;

    /// From the centre of mass to the L1 phase centre of a GPS or GLONASS satellite in nominal
    /// attitude, Earth-fixed [m]; nothing for an unknown satellite.
    std::optional<Vector3> satCoMcorrection(t_prn prn, double mjd, const Vector3& xSat) const;

private:
    class t_parser;

    /// The offsets [m]: north, east and up for a receiver, the body's x, y and z for a satellite.
    struct t_antMap {
        std::optional<Vector3> offsetL1;
        std::optional<Vector3> offsetL2;
    };

    std::map<std::string, t_antMap, std::less<>> _antennas;
    std::string _error;
};
