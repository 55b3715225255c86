#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

/// An instant of GPS time: a modified Julian day and the seconds of that day.
///
/// Seconds of any size or sign are carried into the day. A value that is not finite, or a day
/// outside the years 1858 to 9999, gives the unset time, which is not valid().
class ruxTime {
public:
    struct t_civil {
        int year, month, day, hour, min;
        double sec;
    };

    ruxTime() = default;
    ruxTime(int gpsw, double gpssec) { set(gpsw, gpssec); }
    /// From ISO 8601, such as "2012-09-20T10:15:30". A zone suffix is ignored; any other text
    /// gives the unset time.
    explicit ruxTime(std::string_view text);

    ruxTime& set(int gpsw, double gpssec);
    ruxTime& set(int year, int month, int day, int hour, int min, double sec);
    ruxTime& set(int year, int month, int day, double daysec);
    ruxTime& setmjd(double daysec, int mjd);
    ruxTime& setmjd(double mjddec);
    void reset() { *this = {}; }

    bool valid() const { return _mjd != 0 || _sec != 0.0; }
    int mjd() const { return _mjd; }
    double daysec() const { return _sec; }
    double mjddec() const;
    int gpsw() const;
    double gpssec() const;

    void civil_date(int& year, int& month, int& day) const;
    void civil_time(int& hour, int& min, double& sec) const;
    /// Date and time with the seconds rounded to `numdec` decimals, so that they never print as 60.
    t_civil civil(int numdec) const;
    /// "01:02:03.4"; the separator 0 gives none. The date is not touched, so the last instant of a
    /// day may round to "24:00:00.0".
    std::string timestr(int numdec = 3, char sep = ':') const;
    /// "2012-09-20"; the separator 0 gives none.
    std::string datestr(char sep = '-') const;

    /// The difference in seconds.
    double operator-(const ruxTime& other) const;
    ruxTime operator+(double sec) const { return ruxTime().setmjd(_sec + sec, _mjd); }
    ruxTime operator-(double sec) const { return *this + -sec; }
    auto operator<=>(const ruxTime&) const = default;

private:
    ruxTime& normalise(double mjd, double sec);

    int _mjd = 0;
    double _sec = 0.0; ///< 0 <= _sec < 86400
};

/// The key under which epochs are filed: the nearest whole GPS second, counted from week 0.
std::int64_t epochKey(int gpsWeek, double gpsSeconds);
/// Likewise in milliseconds, which tells the epochs of streams above 1 Hz apart.
std::int64_t epochKeyMs(int gpsWeek, double gpsSeconds);
