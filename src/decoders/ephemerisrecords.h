#pragma once

// Broadcast ephemerides as the decoders deliver them: plain values, in the units given here.

#include <QMetaType>

/// The clock polynomial and the orbit elements that GPS and Galileo have in common.
struct t_keplerElements {
    double af0 = 0.0;      ///< clock bias [s]
    double af1 = 0.0;      ///< clock drift [s/s]
    double af2 = 0.0;      ///< clock drift rate [s/s^2]
    double Crs = 0.0;      ///< sine correction to the radius [m]
    double deltaN = 0.0;   ///< mean motion difference [rad/s]
    double M0 = 0.0;       ///< mean anomaly [rad]
    double Cuc = 0.0;      ///< cosine correction to the argument of latitude [rad]
    double e = 0.0;        ///< eccentricity
    double Cus = 0.0;      ///< sine correction to the argument of latitude [rad]
    double sqrtA = 0.0;    ///< square root of the semi-major axis [m^0.5]
    double Cic = 0.0;      ///< cosine correction to the inclination [rad]
    double OMEGA0 = 0.0;   ///< longitude of the ascending node at the start of the week [rad]
    double Cis = 0.0;      ///< sine correction to the inclination [rad]
    double i0 = 0.0;       ///< inclination [rad]
    double Crc = 0.0;      ///< cosine correction to the radius [m]
    double omega = 0.0;    ///< argument of perigee [rad]
    double OMEGADOT = 0.0; ///< rate of right ascension [rad/s]
    double IDOT = 0.0;     ///< rate of inclination [rad/s]

    bool operator==(const t_keplerElements&) const = default;
};

/// What RINEX writes for a transmission time that is not known.
constexpr int kUnknownTransmissionTime = 999900000;

/// The order and the types of the fields are a wire format: ZEBO frames carry this image.
struct gpsephemeris {
    static constexpr int kL2PDataFlag = 1;
    static constexpr int kL2PCode = 2;
    static constexpr int kL2CACode = 4;

    int flags = 0;
    int satellite = 0; ///< PRN; 120 and up for SBAS
    int IODE = 0;
    int URAindex = 0;
    int SVhealth = 0;
    int GPSweek = 0; ///< the full week of TOE
    int IODC = 0;
    int TOW = 0; ///< transmission time [s of week]
    int TOC = 0; ///< time of clock [s of week]
    int TOE = 0; ///< time of ephemeris [s of week]
    t_keplerElements kepler;
    double TGD = 0.0; ///< group delay [s]

    bool operator==(const gpsephemeris&) const = default;
};

struct glonassephemeris {
    static constexpr int kUnhealthy = 1; ///< the most significant bit of Bn
    static constexpr int kAlmanacHealthAvailable = 2;
    static constexpr int kAlmanacHealthy = 4;
    static constexpr int kFromRtcm = 8;
    static constexpr int kP1Low = 16;
    static constexpr int kP1High = 32;
    static constexpr int kP2 = 64;
    static constexpr int kP3 = 128;

    int GPSweek = 0; ///< with GPStow the time of reception, which fixes the day of tb
    int GPStow = 0;
    int flags = 0;
    int almanacNumber = 0;   ///< the slot
    int frequencyNumber = 0; ///< the channel, from -7
    int tb = 0;              ///< reference time [s of the Moscow day]
    int tk = 0;              ///< start of the frame [s of the Moscow day]
    int E = 0;               ///< age of data [days]
    double tau = 0.0;        ///< clock correction [s]
    double gamma = 0.0;      ///< relative frequency bias
    // PZ-90 position [km], velocity [km/s] and lunisolar acceleration [km/s^2] at tb.
    double xPos = 0.0, xVel = 0.0, xAcc = 0.0;
    double yPos = 0.0, yVel = 0.0, yAcc = 0.0;
    double zPos = 0.0, zVel = 0.0, zAcc = 0.0;

    bool operator==(const glonassephemeris&) const = default;
};

struct galileoephemeris {
    static constexpr int kE5aDataInvalid = 1; ///< the data validity status bit

    int flags = 0;
    int satellite = 0;
    int IODnav = 0;
    int TOC = 0; ///< time of clock [s of week]
    int TOE = 0; ///< time of ephemeris [s of week]
    t_keplerElements kepler;
    double BGD_E1E5a = 0.0; ///< group delay [s]
    double BGD_E1E5b = 0.0; ///< group delay [s]; message 1045 has none
    int week = 0;           ///< the full week of TOE, counted as GPS counts it
    int SISA = 0;           ///< signal-in-space accuracy index
    int E5aHS = 0;          ///< signal health status

    bool operator==(const galileoephemeris&) const = default;
};

Q_DECLARE_METATYPE(gpsephemeris)
Q_DECLARE_METATYPE(glonassephemeris)
Q_DECLARE_METATYPE(galileoephemeris)
