// The date of the real sky: good and bad texts, Julian dates, and the table epoch nearest a
// date.
#include "build/sky_date.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

bool Same(const SkyDate& a, const SkyDate& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second;
}

TEST(SkyDate, GoodDatesAreReadWithTheirJulianDates) {
    struct Case {
        const char* text;
        SkyDate date;
        double jd;
    };
    const Case cases[] = {
        {"2000-01-01T12:00", {2000, 1, 1, 12, 0, 0}, 2451545.0}, // J2000.0
        {"2000-01-01", {2000, 1, 1, 0, 0, 0}, 2451544.5},
        {"1800-01-01", {1800, 1, 1, 0, 0, 0}, 2378496.5}, // the first day
        {"2399-12-31T23:59:59", {2399, 12, 31, 23, 59, 59}, 2597641.5 - 1.0 / 86400.0},
        {"1858-11-17T00:00:00", {1858, 11, 17, 0, 0, 0}, 2400000.5}, // modified Julian date 0
        {"2000-02-29", {2000, 2, 29, 0, 0, 0}, 2451603.5},           // divisible by 400: leap
        {"2024-02-29T18:00", {2024, 2, 29, 18, 0, 0}, 2460370.25},
        {"1904-02-29", {1904, 2, 29, 0, 0, 0}, 2416539.5},
        {"2100-02-28T23:59", {2100, 2, 28, 23, 59, 0}, 2488128.5 - 60.0 / 86400.0},
        {"2000-12-31T23:59:59", {2000, 12, 31, 23, 59, 59}, 2451910.5 - 1.0 / 86400.0},
        {"  2010-06-15T08:30:15\t", {2010, 6, 15, 8, 30, 15}, 2455362.5 + 30615.0 / 86400.0},
    };
    for (const Case& c : cases) {
        SkyDate d{1, 1, 1, 1, 1, 1};
        EXPECT_EQ(ParseSkyDate(c.text, d), "") << c.text;
        EXPECT_TRUE(Same(d, c.date)) << c.text << " read as " << FormatSkyDate(d);
        // A Julian date near 2.4 million holds about 40 microseconds.
        EXPECT_NEAR(JulianDate(d), c.jd, 1e-9) << c.text;
    }
}

TEST(SkyDate, BadDatesAreRefusedWithWhatIsWrongAndChangeNothing) {
    struct Case {
        const char* text;
        const char* message; // a part of the message
    };
    const std::string forms = "is not a date: write YYYY-MM-DD, YYYY-MM-DDTHH:MM or "
                              "YYYY-MM-DDTHH:MM:SS (TT)";
    const Case cases[] = {
        {"", "no date given: write YYYY-MM-DD"},
        {"   ", "no date given"},
        {"2000-1-1", "'2000-1-1' is not a date: write YYYY-MM-DD"},
        {"2000/01/01", "'2000/01/01' is not a date: write"},
        {"20000-01-01", "is not a date: write"},
        {"2000-01-01T12", "is not a date: write"},
        {"2000-01-01 12:00", "'2000-01-01 12:00' is not a date: write"},
        {"2000-01-01t12:00", "is not a date: write"},
        {"2000-01-01T12:00Z", "is not a date: write"},
        {"2000-01-01T12:00:0", "is not a date: write"},
        {"2000-01-01T12:00:00.5", "is not a date: write"},
        {"2000-01-01T12-00", "is not a date: write"},
        {"+200-01-01", "is not a date: write"},
        {"-200-01-01", "is not a date: write"},
        {"2000-0a-01", "is not a date: write"},
        {"\xEF\xBC\x92"
         "000-01-01",
         "is not a date: write"},                        // a full-width digit
        {"2000-01-01\n", "'2000-01-01?' is not a date"}, // a control shown as '?'
        {"2000-13-01", "'2000-13-01' is not a date: there is no month 13"},
        {"2000-00-10", "there is no month 0"},
        {"2000-01-00", "there is no day 0"},
        {"2000-01-32", "January 2000 has 31 days"},
        {"2000-02-30", "'2000-02-30' is not a date: February 2000 has 29 days"},
        {"2001-02-29", "February 2001 has 28 days"},
        {"1900-02-29", "February 1900 has 28 days"}, // divisible by 100 only: common
        {"2100-02-29", "February 2100 has 28 days"},
        {"2000-04-31", "April 2000 has 30 days"},
        {"2000-11-31", "November 2000 has 30 days"},
        {"2000-01-01T24:00", "'2000-01-01T24:00' is not a time: the hour is 00 to 23"},
        {"2000-01-01T12:60", "the minute is 00 to 59"},
        {"2000-01-01T23:59:60", "the second is 00 to 59 (TT has no leap seconds)"},
        {"1799-12-31T23:59:59",
         "'1799-12-31T23:59:59' is outside the ephemeris: dates run from 1800-01-01 to "
         "2399-12-31"},
        {"2400-01-01", "is outside the ephemeris"},
        {"0000-01-01", "is outside the ephemeris"},
        {"9999-12-31T23:59:59", "is outside the ephemeris"},
    };
    for (const Case& c : cases) {
        SkyDate d{1, 2, 3, 4, 5, 6};
        const std::string why = ParseSkyDate(c.text, d);
        EXPECT_NE(why.find(c.message), std::string::npos) << c.text << ": " << why;
        if (why.find("is not a date: write") != std::string::npos) {
            EXPECT_NE(why.find(forms), std::string::npos) << why;
        }
        EXPECT_TRUE(Same(d, SkyDate{1, 2, 3, 4, 5, 6})) << c.text;
    }
}

TEST(SkyDate, TheDefaultIsJ2000AndDatesAreWrittenInTheirLongestForm) {
    EXPECT_EQ(JulianDate(SKY_DEFAULT_DATE), 2451545.0);
    EXPECT_EQ(FormatSkyDate(SKY_DEFAULT_DATE), "2000-01-01T12:00:00");
    EXPECT_EQ(FormatSkyDate(SkyDate{1800, 3, 4, 5, 6, 7}), "1800-03-04T05:06:07");
    SkyDate d;
    EXPECT_EQ(ParseSkyDate(FormatSkyDate(SKY_LAST_DATE), d), "");
    EXPECT_TRUE(Same(d, SKY_LAST_DATE));
}

TEST(SkyDate, LeapYearsAndMonthLengths) {
    const struct {
        int year;
        bool leap;
    } years[] = {{1800, false}, {1900, false}, {2000, true},  {2100, false},
                 {2400, true},  {2024, true},  {2023, false}, {1804, true}};
    for (const auto& y : years) {
        EXPECT_EQ(IsLeapYear(y.year), y.leap) << y.year;
        EXPECT_EQ(DaysInMonth(y.year, 2), y.leap ? 29 : 28) << y.year;
        int days = 0;
        for (int m = 1; m <= 12; ++m)
            days += DaysInMonth(y.year, m);
        EXPECT_EQ(days, y.leap ? 366 : 365) << y.year;
        EXPECT_EQ(DayNumber(y.year + 1, 1, 1) - DayNumber(y.year, 1, 1), days) << y.year;
    }
    EXPECT_EQ(DaysInMonth(2000, 0), 0);
    EXPECT_EQ(DaysInMonth(2000, 13), 0);
}

TEST(SkyDate, TheNearestEpochIsTheNearerNewYearAndTheEarlierOfTwo) {
    struct Case {
        SkyDate date;
        int year;
        double days; // from that epoch
    };
    const Case cases[] = {
        {{2000, 1, 1, 12, 0, 0}, 2000, 0.5},
        {{1800, 1, 1, 0, 0, 0}, 1800, 0.0},
        // 2000 has 366 days: its middle is 2 July 0h, 183 days from either end.
        {{2000, 7, 1, 23, 59, 59}, 2000, 183.0 - 1.0 / 86400.0},
        {{2000, 7, 2, 0, 0, 0}, 2000, 183.0},
        {{2000, 7, 2, 0, 0, 1}, 2001, -183.0 + 1.0 / 86400.0},
        // 2001 has 365: its middle is 2 July 12h.
        {{2001, 7, 2, 12, 0, 0}, 2001, 182.5},
        {{2001, 7, 2, 12, 0, 1}, 2002, -182.5 + 1.0 / 86400.0},
        {{2399, 12, 31, 23, 59, 59}, 2400, -1.0 / 86400.0},
        {{2000, 3, 1, 0, 0, 0}, 2000, 60.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NearestEpochYear(c.date), c.year) << FormatSkyDate(c.date);
        EXPECT_NEAR(DaysSinceNewYear(c.date, c.year), c.days, 1e-12) << FormatSkyDate(c.date);
    }
}

TEST(SkyDate, EveryDayOfTheSpanIsAtMostHalfAYearFromItsEpoch) {
    double farthest = 0.0;
    for (int year = SKY_FIRST_DATE.year; year <= SKY_LAST_DATE.year; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= DaysInMonth(year, month); ++day) {
                for (const SkyDate d :
                     {SkyDate{year, month, day, 0, 0, 0}, SkyDate{year, month, day, 23, 59, 59}}) {
                    const int epoch = NearestEpochYear(d);
                    ASSERT_TRUE(epoch == year || epoch == year + 1) << FormatSkyDate(d);
                    farthest = std::max(farthest, std::fabs(DaysSinceNewYear(d, epoch)));
                }
            }
        }
    }
    EXPECT_LE(farthest, 183.0);
    EXPECT_GT(farthest, 182.9);
}

} // namespace
