// The date of the real sky: its text, its checks, and its place in days.
#include "build/sky_date.h"

#include <cstdio>

#include "core/system_file_text.h"

namespace {

constexpr const char* MONTH_NAMES[12] = {"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};

constexpr const char* FORMS = "write YYYY-MM-DD, YYYY-MM-DDTHH:MM or YYYY-MM-DDTHH:MM:SS (TT)";

// The n decimal digits at text[at..] as a number, or -1 when one of them is not a digit.
int Digits(std::string_view text, size_t at, size_t n) {
    int v = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        v = v * 10 + (text[i] - '0');
    }
    return v;
}

// Where each field stands in the longest form, "YYYY-MM-DDTHH:MM:SS".
struct Field {
    size_t at, digits;
    char before; // the separator in front of it, 0 for the year
};
constexpr Field FIELDS[6] = {{0, 4, 0},    {5, 2, '-'},  {8, 2, '-'},
                             {11, 2, 'T'}, {14, 2, ':'}, {17, 2, ':'}};

// Lexicographic order of two dates, field by field: -1, 0 or 1.
int Compare(const SkyDate& a, const SkyDate& b) {
    const int x[6] = {a.year, a.month, a.day, a.hour, a.minute, a.second};
    const int y[6] = {b.year, b.month, b.day, b.hour, b.minute, b.second};
    for (int i = 0; i < 6; ++i) {
        if (x[i] != y[i])
            return x[i] < y[i] ? -1 : 1;
    }
    return 0;
}

// Seconds of d after 0h TT on 1 January of year, from whole days and seconds.
int64_t SecondsSinceNewYear(const SkyDate& d, int year) {
    const int64_t days = DayNumber(d.year, d.month, d.day) - DayNumber(year, 1, 1);
    return days * 86400 + d.hour * 3600 + d.minute * 60 + d.second;
}

} // namespace

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    constexpr int DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return DAYS[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

int64_t DayNumber(int year, int month, int day) {
    // Counted in a year that starts on 1 March, so that the leap day closes it.
    const int64_t shift = month <= 2 ? 1 : 0;
    const int64_t y = year + 4800 - shift;
    const int64_t m = month + 12 * shift - 3;
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

double JulianDate(const SkyDate& d) {
    // Day numbers count from noon.
    const int64_t seconds = (d.hour - 12) * 3600 + d.minute * 60 + d.second;
    return static_cast<double>(DayNumber(d.year, d.month, d.day)) +
           static_cast<double>(seconds) / SECONDS_PER_DAY;
}

int NearestEpochYear(const SkyDate& d) {
    const int64_t fromStart = SecondsSinceNewYear(d, d.year);
    const int64_t toNext = SecondsSinceNewYear(SkyDate{d.year + 1, 1, 1, 0, 0, 0}, d.year);
    return toNext - fromStart < fromStart ? d.year + 1 : d.year;
}

double DaysSinceNewYear(const SkyDate& d, int epochYear) {
    return static_cast<double>(SecondsSinceNewYear(d, epochYear)) / SECONDS_PER_DAY;
}

std::string FormatSkyDate(const SkyDate& d) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", d.year, d.month, d.day,
                  d.hour, d.minute, d.second);
    return text;
}

std::string ParseSkyDate(std::string_view text, SkyDate& out) {
    const std::string_view t = TrimBlanks(text);
    const std::string quoted = Quoted(t);
    if (t.empty())
        return "no date given: " + std::string(FORMS);
    // Three lengths are forms: the date, then with hours and minutes, then with seconds.
    size_t fields = 0;
    if (t.size() == 10)
        fields = 3;
    else if (t.size() == 16)
        fields = 5;
    else if (t.size() == 19)
        fields = 6;
    int v[6] = {0, 0, 0, 0, 0, 0};
    for (size_t i = 0; i < fields; ++i) {
        const Field& f = FIELDS[i];
        v[i] = Digits(t, f.at, f.digits);
        if (v[i] < 0 || (f.before && t[f.at - 1] != f.before)) {
            fields = 0;
            break;
        }
    }
    if (fields == 0)
        return quoted + " is not a date: " + FORMS;
    const SkyDate d{v[0], v[1], v[2], v[3], v[4], v[5]};
    if (d.month < 1 || d.month > 12)
        return quoted + " is not a date: there is no month " + std::to_string(d.month);
    if (d.day < 1)
        return quoted + " is not a date: there is no day 0";
    if (d.day > DaysInMonth(d.year, d.month))
        return quoted + " is not a date: " + MONTH_NAMES[d.month - 1] + " " +
               std::to_string(d.year) + " has " + std::to_string(DaysInMonth(d.year, d.month)) +
               " days";
    if (d.hour > 23)
        return quoted + " is not a time: the hour is 00 to 23";
    if (d.minute > 59)
        return quoted + " is not a time: the minute is 00 to 59";
    if (d.second > 59)
        return quoted + " is not a time: the second is 00 to 59 (TT has no leap seconds)";
    if (Compare(d, SKY_FIRST_DATE) < 0 || Compare(d, SKY_LAST_DATE) > 0)
        return quoted + " is outside the ephemeris: dates run from 1800-01-01 to 2399-12-31";
    out = d;
    return {};
}
