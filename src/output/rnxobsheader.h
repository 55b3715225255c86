#pragma once

#include "app/ruxconst.h"
#include "app/ruxtime.h"
#include "output/rnxheaderline.h"
#include "support/matrix.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <span>

class t_lineReader;

/// The header of a RINEX observation file of version 2, 3 or 4. A plain value.
struct t_rnxObsHeader {
    using t_types = std::vector<std::string>;
    /// Gives the next line, or nothing at the end.
    using t_lineSource = std::function<std::optional<std::string_view>()>;

    static constexpr std::size_t kTextWidth = 20; ///< of most text fields
    static constexpr std::size_t kTypesPerLineV2 = 9;
    static constexpr std::size_t kTypesPerLineV3 = 13;

    struct t_wavelengthFactors {
        int L1 = 1;
        int L2 = 1;
    };

    double version = 0.0;  ///< 0 when not given, which selects the layouts of version 2
    double interval = 0.0; ///< [s], 0 when not given
    std::string antennaNumber;
    std::string antennaName;
    std::string markerName;
    std::string markerNumber;
    std::string observer;
    std::string agency;
    std::string receiverNumber;
    std::string receiverType;
    std::string receiverVersion;
    std::vector<std::string> comments;
    Vector3 antNEU = Vector3::Zero(); ///< [m] antenna eccentricity north, east, up
    Vector3 antXYZ = Vector3::Zero(); ///< [m] antenna eccentricity X, Y, Z
    Vector3 antBSG = Vector3::Zero(); ///< antenna bore-sight vector
    Vector3 xyz = Vector3::Zero();    ///< [m] approximate marker position; zero when not given
    t_types obsTypesV2;               ///< one list for all systems
    std::map<char, t_types> obsTypesV3;
    std::array<t_wavelengthFactors, kNumGpsSatellites> wlFactors; ///< by GPS satellite - 1
    ruxTime startTime;
    std::string timeSystem = "GPS";
    /// The phase shift and GLONASS records of version 3, as content and label: they describe the
    /// values, so they must stay with them.
    std::vector<std::pair<std::string, std::string>> signalRecords;
    /// The divisors of a file's values, by system (blank for all) and type (empty for all).
    std::map<std::pair<char, std::string>, int> scaleFactors;

    /// Reads header records up to "END OF HEADER", a line with "END OF FILE" or the last line. The
    /// comments are replaced; any other field keeps its value unless its record is read.
    /// False when there was no record with a known label.
    bool read(const t_lineSource& nextLine);
    bool read(std::string_view text);
    bool read(t_lineReader& file);

    /// The complete header in the layout of `version`.
    std::string write(const t_rnxOrigin& origin) const;
    /// The header lines that list the observation types, each with its line feed.
    std::vector<std::string> obsTypesStrings() const;

    /// The types that a satellite of this system has in a file of `version`.
    std::span<const std::string> obsTypes(char system) const;
    int nTypes(char system) const { return static_cast<int>(obsTypes(system).size()); }
    /// The index counts from 0 and is below nTypes().
    const std::string& obsType(char system, int index) const { return obsTypes(system)[index]; }
    /// Whether the list or lists that `version` selects hold any type.
    bool hasObsTypes() const;
    int scaleFactor(char system, const std::string& type) const;
};
