#pragma once

#include "app/prn.h"
#include "app/ruxtime.h"
#include "decoders/ephemerisrecords.h"
#include "support/matrix.h"

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>

/// A satellite at one instant, in the Earth-fixed frame of its own system.
struct t_satState {
    Vector3 position = Vector3::Zero(); ///< [m]
    Vector3 velocity = Vector3::Zero(); ///< [m/s]
    double clock = 0.0; ///< [s], with the relativistic term and without any group delay
};

/// The broadcast ephemeris of one satellite, made from a decoded record or from the lines of a
/// RINEX navigation record. An object that is not ok() is of no use.
class t_eph {
public:
    enum e_type { GPS = 1, GLONASS = 2, Galileo = 3 };

    virtual ~t_eph() = default;

    virtual e_type type() const = 0;
    /// The RINEX navigation record, every line ended.
    virtual std::string toString(double rnxVersion) const = 0;
    /// Nothing when the elements give no finite orbit at that GPS time.
    virtual std::optional<t_satState> position(const ruxTime& time) const = 0;
    /// The issue of data by which corrections refer to this ephemeris.
    virtual int IOD() const = 0;
    /// One whole RTCM 3 frame.
    virtual std::string RTCM3() const = 0;

    /// Whether the record may be used at `time`: not when that is further from its reference time
    /// than its system allows, as an orbit and a clock so far from it mean little.
    virtual bool isValidAt(const ruxTime& time) const;

    t_prn prn() const { return _prn; }
    /// The time of clock, in GPS time for every system.
    const ruxTime& TOC() const { return _toc; }
    /// When the record was received; unset for one read from RINEX.
    const ruxTime& receptDateTime() const { return _receptDateTime; }
    bool ok() const { return _ok; }

    bool isNewerThan(const t_eph& other) const { return earlierTime(other, *this); }
    static bool earlierTime(const t_eph& a, const t_eph& b) { return a._toc < b._toc; }

protected:
    t_eph() = default;
    t_eph(const t_eph&) = default;
    t_eph& operator=(const t_eph&) = default;

    /// Decides on ok(), once all members are filled, from the fields of the RINEX record.
    void validate(std::span<const double* const> fields);

    t_prn _prn;
    ruxTime _toc;
    ruxTime _receptDateTime;

private:
    bool _ok = false;
};

/// Ephemerides never change, so they are shared and not copied. But see t_ephGlo on threads.
using t_ephPtr = std::shared_ptr<const t_eph>;

/// What the ephemerides of GPS and Galileo have in common.
class t_ephKepler : public t_eph {
public:
    std::optional<t_satState> position(const ruxTime& time) const override;
    /// Near both the time of clock and the time of ephemeris.
    bool isValidAt(const ruxTime& time) const override;
    const t_keplerElements& elements() const { return _kepler; }

protected:
    void setOrbit(const t_keplerElements& kepler, int week, int toe, int toc);
    /// The fields of the RINEX record, given those in which the systems differ.
    template <typename Self, typename Field>
    static auto keplerFields(Self& self, Field* iod, const std::array<Field*, 7>& systemFields);

    ruxTime toeTime() const;

    t_keplerElements _kepler;
    double _toe = 0.0; ///< [s of week]
    double _toeWeek = 0.0;
    double _transmissionTime = kUnknownTransmissionTime;
};

class t_ephGPS final : public t_ephKepler {
public:
    static constexpr int kRinexLines = 8;

    t_ephGPS(const gpsephemeris& record, const ruxTime& now);
    t_ephGPS(double rnxVersion, std::span<const std::string> lines);

    e_type type() const override { return GPS; }
    std::string toString(double rnxVersion) const override;
    /// The IODE.
    int IOD() const override;
    std::string RTCM3() const override;

private:
    template <typename Self>
    static auto rinexFields(Self& self);

    double _iode = 0.0;
    double _iodc = 0.0;
    double _l2Codes = 0.0;
    double _l2PFlag = 0.0;
    double _ura = 0.0; ///< [m]
    double _health = 0.0;
    double _tgd = 0.0;         ///< [s]
    double _fitInterval = 0.0; ///< [h]
};

/// Galileo records are not read from RINEX.
class t_ephGal final : public t_ephKepler {
public:
    t_ephGal(const galileoephemeris& record, const ruxTime& now);

    e_type type() const override { return Galileo; }
    std::string toString(double rnxVersion) const override;
    /// The IODnav.
    int IOD() const override { return _record.IODnav; }
    std::string RTCM3() const override;

private:
    auto rinexFields() const;

    galileoephemeris _record;
    // As RINEX has them.
    double _iodNav = 0.0;
    double _sisa = 0.0; ///< [m]
    double _health = 0.0;
};

/// position() integrates on from where its last call ended, so only one thread at a time may call
/// it on an object. It gives nothing for a time more than a week from TOC().
class t_ephGlo final : public t_eph {
public:
    static constexpr int kRinexLines = 4;

    /// The record's time of day is put on the day that is nearest to `now`.
    t_ephGlo(const glonassephemeris& record, const ruxTime& now);
    t_ephGlo(double rnxVersion, std::span<const std::string> lines);

    e_type type() const override { return GLONASS; }
    std::string toString(double rnxVersion) const override;
    std::optional<t_satState> position(const ruxTime& time) const override;
    /// The number of the quarter of an hour of the Moscow day.
    int IOD() const override;
    std::string RTCM3() const override;

    /// The frequency channel.
    int slotNum() const;

    /// The GPS time of tb on the day on which the record was decoded.
    static ruxTime decodedTime(const glonassephemeris& record);

private:
    /// Position [m] and velocity [m/s].
    using t_state = Eigen::Matrix<double, 6, 1>;

    template <typename Self>
    static auto rinexFields(Self& self);
    static t_state glo_deriv(const t_state& state, const Vector3& acceleration);

    double _gpsUtc = 0.0;           ///< leap seconds
    double _clockBias = 0.0;        ///< -tau [s]
    double _gamma = 0.0;            ///< relative frequency bias
    double _tkUTC = 0.0;            ///< start of the frame [s of the UTC day]
    Vector3 _pos = {0.0, 0.0, 0.0}; ///< [km]
    Vector3 _vel = {0.0, 0.0, 0.0}; ///< [km/s]
    Vector3 _acc = {0.0, 0.0, 0.0}; ///< lunisolar [km/s^2]
    double _health = 0.0;
    double _frequencyNumber = 0.0;
    double _ageOfData = 0.0; ///< [days]

    mutable ruxTime _stateTime;
    mutable t_state _state = t_state::Zero();
};
