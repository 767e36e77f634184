// Dates of the real sky: a Gregorian date and time in Terrestrial Time, read from its text
// "YYYY-MM-DD[THH:MM[:SS]]" and checked against the span of the ephemeris table, its Julian
// date, and the table epoch (0h TT on a 1 January) nearest to it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/units.h" // SECONDS_PER_DAY

// A moment in TT, in the Gregorian calendar.
struct SkyDate {
    int year = 2000;
    int month = 1;  // 1 .. 12
    int day = 1;    // 1 .. days of the month
    int hour = 12;  // 0 .. 23
    int minute = 0; // 0 .. 59
    int second = 0; // 0 .. 59: TT has no leap seconds
};

// J2000.0, 2000-01-01T12:00 TT: the date the real sky starts from when none is given.
inline constexpr SkyDate SKY_DEFAULT_DATE{};
// The first and the last day a date may name.
inline constexpr SkyDate SKY_FIRST_DATE{1800, 1, 1, 0, 0, 0};
inline constexpr SkyDate SKY_LAST_DATE{2399, 12, 31, 23, 59, 59};

// Reads "YYYY-MM-DD", "YYYY-MM-DDTHH:MM" or "YYYY-MM-DDTHH:MM:SS" (blanks around it are
// ignored; the time left out is 00:00:00) into out, a real moment from SKY_FIRST_DATE to
// SKY_LAST_DATE. Returns an empty string, or what is wrong in a sentence that quotes the
// text; out is left alone then.
std::string ParseSkyDate(std::string_view text, SkyDate& out);

// "YYYY-MM-DDTHH:MM:SS".
std::string FormatSkyDate(const SkyDate& d);

// True for the leap years of the Gregorian calendar (2000, 2024; not 1900 or 2100).
bool IsLeapYear(int year);
// Days of the month (1 .. 12) in that year.
int DaysInMonth(int year, int month);

// Number of the day (the Julian day number of its noon) of a Gregorian date, years >= 1.
int64_t DayNumber(int year, int month, int day);

// The Julian date (TT) of d: days since noon of -4712-01-01 in the Julian calendar.
// 2000-01-01T12:00 is 2451545.
double JulianDate(const SkyDate& d);

// The year whose 1 January 0h TT is the table epoch nearest to d; of two epochs equally
// near (the middle of a year), the earlier. For a date from SKY_FIRST_DATE to SKY_LAST_DATE
// it is 1800 .. 2400.
int NearestEpochYear(const SkyDate& d);

// Days from 0h TT on 1 January of epochYear to d (negative before it), from whole days and
// whole seconds, so that it carries no rounding of a Julian date near 2.4 million.
double DaysSinceNewYear(const SkyDate& d, int epochYear);
