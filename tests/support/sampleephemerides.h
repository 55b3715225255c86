/*
 * Builds GPS, Galileo and GLONASS records from fixed numbers, a satellite number and a time. GPS
 * and Galileo share one set of Kepler elements and differ in sqrtA, while GLONASS gets a position,
 * velocity and acceleration, with its times counted in the Moscow day.
 */
#pragma once

// Made-up ephemeris records in which every field has a plausible value of its own.

#include "app/leapseconds.h"
#include "app/ruxtime.h"
#include "decoders/ephemerisrecords.h"

// Only M0 depends on the number, which spreads satellites along the orbit: number 5 gets 0.08 * 5
// - 1.5 = -1.1.
inline t_keplerElements sampleElements(int number, double sqrtA) {
    return {.af0 = -1.25e-4,
            .af1 = 3.5e-12,
            .af2 = 2.8e-17,
            .Crs = -40.5,
            .deltaN = 4.5e-9,
            .M0 = 0.08 * number - 1.5,
            .Cuc = -2.1e-6,
            .e = 0.011,
            .Cus = 8.2e-6,
            .sqrtA = sqrtA,
            .Cic = 5.4e-8,
            .OMEGA0 = 2.2,
            .Cis = -1.3e-7,
            .i0 = 0.96,
            .Crc = 221.25,
            .omega = -1.7,
            .OMEGADOT = -8.1e-9,
            .IDOT = 2.3e-10};
}

inline gpsephemeris sampleGps(int number, const ruxTime& toc, int iode = 45) {
    // Clock and orbit share this reference time, cut to a whole second.
    const int second = static_cast<int>(toc.gpssec());
    return {.satellite = number,
            .IODE = iode,
            .URAindex = 1,
            .GPSweek = toc.gpsw(),
            .IODC = 256 + iode,
            .TOW = kUnknownTransmissionTime,
            .TOC = second,
            .TOE = second,
            .kepler = sampleElements(number, 5153.6),
            .TGD = -1.1e-8};
}

inline galileoephemeris sampleGalileo(int number, const ruxTime& toc) {
    const int second = static_cast<int>(toc.gpssec());
    return {.satellite = number,
            .IODnav = 97,
            .TOC = second,
            .TOE = second,
            .kepler = sampleElements(number, 5440.6),
            .BGD_E1E5a = 2.3e-9,
            .week = toc.gpsw(),
            .SISA = 107};
}

/// Received at the GPS time `now`, for the quarter of an hour that has begun by then.
inline glonassephemeris sampleGlonass(int number, const ruxTime& now) {
    // The offset is added before daysec(), so that the seconds wrap at Moscow's midnight.
    const auto moscow =
        static_cast<int>((now + (kMoscowMinusUtcSec - leapSecondsOnDateOf(now))).daysec());
    // Frequency numbers run from -7 to 6: satellite 10 gets 3. Both times round down, so 40000 s
    // gives a tb of 39600 and a tk of 39990.
    return {.GPSweek = now.gpsw(),
            .GPStow = static_cast<int>(now.gpssec()),
            .almanacNumber = number,
            .frequencyNumber = number % 14 - 7,
            .tb = moscow / 900 * 900,
            .tk = moscow / 30 * 30,
            .E = 2,
            .tau = 6.3e-5,
            .gamma = -1.8e-12,
            .xPos = 7003.0,
            .xVel = 0.7835,
            .xAcc = 9.3e-10,
            .yPos = -12206.6,
            .yVel = 2.8043,
            .yAcc = 1.9e-9,
            .zPos = 21280.8,
            .zVel = 1.3525,
            .zAcc = -5.6e-9};
}
