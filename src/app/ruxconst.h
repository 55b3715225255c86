#pragma once

#include <numbers>

/// Physical and geodetic constants.
class t_CST {
public:
    t_CST() = delete;

    static constexpr double c = 299792458.0;               ///< speed of light [m/s]
    static constexpr double freq1 = 1575420000.0;          ///< L1 [Hz]
    static constexpr double freq2 = 1227600000.0;          ///< L2 [Hz]
    static constexpr double freq5 = 1176450000.0;          ///< L5 [Hz]
    static constexpr double lambda1 = 0.19029367279836487; ///< c / freq1 [m]
    static constexpr double lambda2 = 0.24421021342456825; ///< c / freq2 [m]
    static constexpr double lambda5 = 0.25482804879085386; ///< c / freq5 [m]
    static constexpr double omega = 7.2921151467e-5;       ///< Earth rotation [rad/s]
    static constexpr double aell = 6378137.0;              ///< WGS 84 semi-major axis [m]
    static constexpr double fInv = 298.2572236;            ///< WGS 84 inverse flattening

    /// First carrier frequency [Hz] of GPS, Galileo or a GLONASS frequency channel; else 0.
    static constexpr double f1(char satSys, int slotNum) {
        if (satSys == 'R') {
            return 1602000000.0 + slotNum * 562500.0;
        }
        return satSys == 'G' || satSys == 'E' ? freq1 : 0.0;
    }

    /// Second carrier frequency [Hz] of GPS or a GLONASS frequency channel; else 0.
    static constexpr double f2(char satSys, int slotNum) {
        if (satSys == 'R') {
            return 1246000000.0 + slotNum * 437500.0;
        }
        return satSys == 'G' ? freq2 : 0.0;
    }
};

constexpr double kRadPerDeg = std::numbers::pi / 180.0;
constexpr double kDegPerRad = 180.0 / std::numbers::pi;

constexpr int kSecondsPerDay = 86400;
constexpr int kSecondsPerWeek = 7 * kSecondsPerDay;
/// 1980-01-06, the start of GPS week 0.
constexpr int kGpsEpochMjd = 44244;

constexpr int kNumGpsSatellites = 32;
constexpr int kNumGlonassSlots = 24;
