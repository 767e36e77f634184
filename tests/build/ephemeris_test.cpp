// The ephemeris table the program carries: its order and epochs, and states that are the
// Solar System's (each body where its orbit keeps it, in the ecliptic frame, near the mean
// elements of the J2000 preset).
#include "build/ephemeris.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "build/j2000.h"
#include "build/sky.h"
#include "presets_fixture.h"

namespace {

using Ephemeris = PresetTest;

double Length(double x, double y, double z) {
    return std::sqrt(x * x + y * y + z * z);
}

// The state of body b relative to the Sun at the epoch of year.
EphemerisState Heliocentric(int year, int b) {
    const EphemerisState s = *EphemerisStateAt(year, b);
    const EphemerisState sun = *EphemerisStateAt(year, EPHEMERIS_SUN);
    return {s.x - sun.x, s.y - sun.y, s.z - sun.z, s.vx - sun.vx, s.vy - sun.vy, s.vz - sun.vz};
}

TEST_F(Ephemeris, RowsRunEpochByEpochAndBodyByBodyWithFiniteStates) {
    for (int k = 0; k < EPHEMERIS_ROWS; ++k) {
        const EphemerisRow& r = EPHEMERIS_TABLE[k];
        ASSERT_EQ(r.year, EPHEMERIS_FIRST_YEAR + k / EPHEMERIS_BODIES) << "row " << k;
        ASSERT_EQ(r.body, k % EPHEMERIS_BODIES) << "row " << k;
        const EphemerisState& s = r.state;
        for (double v : {s.x, s.y, s.z, s.vx, s.vy, s.vz})
            ASSERT_TRUE(std::isfinite(v)) << "row " << k;
        // An all-zero row is one the tool never wrote.
        ASSERT_GT(Length(s.x, s.y, s.z), 0.0) << "row " << k;
    }
    EXPECT_EQ(EPHEMERIS_EPOCHS, 601);
    EXPECT_STREQ(EPHEMERIS_NAMES[EPHEMERIS_SUN], "Sun");
    EXPECT_STREQ(EPHEMERIS_NAMES[EPHEMERIS_MOON], "Moon");
    EXPECT_STREQ(EPHEMERIS_NAMES[EPHEMERIS_VESTA], "Vesta");
}

TEST_F(Ephemeris, EpochsAreNewYearsAndTheLookUpKnowsItsBounds) {
    EXPECT_EQ(NewYearJulianDate(1800), 2378496.5);
    EXPECT_EQ(NewYearJulianDate(2000), 2451544.5);
    EXPECT_EQ(NewYearJulianDate(2400), 2597641.5);
    const struct {
        int year, body;
        bool known;
    } cases[] = {{1799, 0, false},  {1800, 0, true},   {2400, 13, true}, {2401, 0, false},
                 {2000, -1, false}, {2000, 14, false}, {2123, 4, true}};
    for (const auto& c : cases) {
        const std::optional<EphemerisState> s = EphemerisStateAt(c.year, c.body);
        ASSERT_EQ(s.has_value(), c.known) << c.year << " body " << c.body;
        if (c.known) {
            const EphemerisRow& r =
                EPHEMERIS_TABLE[(c.year - EPHEMERIS_FIRST_YEAR) * EPHEMERIS_BODIES + c.body];
            EXPECT_EQ(s->x, r.state.x);
            EXPECT_EQ(s->vz, r.state.vz);
        }
    }
}

// The mid-year table: the Earth and the Moon on 2 July of every year between the epochs, in
// that order, half a year from the 1 January states on either side (the Earth across the Sun
// from them, the Moon by the Earth).
TEST_F(Ephemeris, MidyearRowsAreTheEarthAndMoonOnSecondJulyAcrossTheSunFromNewYear) {
    constexpr int per = static_cast<int>(std::size(EPHEMERIS_MIDYEAR_BODIES));
    for (int k = 0; k < EPHEMERIS_MIDYEAR_ROWS; ++k) {
        const EphemerisRow& r = EPHEMERIS_MIDYEAR_TABLE[k];
        ASSERT_EQ(r.year, EPHEMERIS_FIRST_YEAR + k / per) << "row " << k;
        ASSERT_EQ(r.body, EPHEMERIS_MIDYEAR_BODIES[k % per]) << "row " << k;
        const EphemerisState& s = r.state;
        for (double v : {s.x, s.y, s.z, s.vx, s.vy, s.vz})
            ASSERT_TRUE(std::isfinite(v)) << "row " << k;
    }
    for (int year = EPHEMERIS_FIRST_YEAR; year < EPHEMERIS_LAST_YEAR; ++year) {
        const EphemerisState e = *EphemerisMidyearStateAt(year, EPHEMERIS_EARTH);
        const EphemerisState m = *EphemerisMidyearStateAt(year, EPHEMERIS_MOON);
        const double moon = Length(m.x - e.x, m.y - e.y, m.z - e.z);
        EXPECT_GT(moon, 0.00237) << year;
        EXPECT_LT(moon, 0.00273) << year;
        // Half a year from 1 January the Earth is across the Sun: its direction from the Sun
        // turned by 180 degrees, give or take the day and a half the calendar drifts by.
        for (const int y : {year, year + 1}) {
            const EphemerisState sun = *EphemerisStateAt(y, EPHEMERIS_SUN);
            const EphemerisState a = Heliocentric(y, EPHEMERIS_EARTH);
            const double bx = e.x - sun.x, by = e.y - sun.y; // the Sun moves 1e-4 AU in half a year
            const double cosine =
                (a.x * bx + a.y * by) / (Length(a.x, a.y, 0.0) * Length(bx, by, 0.0));
            EXPECT_LT(cosine, -0.99) << year << " against " << y;
        }
    }
    EXPECT_EQ(MidyearJulianDate(2000), 2451727.5);
    const struct {
        int year, body;
        bool known;
    } cases[] = {{1799, EPHEMERIS_EARTH, false},
                 {1800, EPHEMERIS_EARTH, true},
                 {2399, EPHEMERIS_MOON, true},
                 {2400, EPHEMERIS_EARTH, false},
                 {2000, EPHEMERIS_SUN, false},
                 {2000, EPHEMERIS_MARS, false},
                 {2000, -1, false},
                 {2123, EPHEMERIS_MOON, true}};
    for (const auto& c : cases) {
        const std::optional<EphemerisState> s = EphemerisMidyearStateAt(c.year, c.body);
        ASSERT_EQ(s.has_value(), c.known) << c.year << " body " << c.body;
        if (c.known) {
            const int index = (c.year - EPHEMERIS_FIRST_YEAR) * per + (c.body == EPHEMERIS_MOON);
            EXPECT_EQ(s->x, EPHEMERIS_MIDYEAR_TABLE[index].state.x);
            EXPECT_EQ(s->vz, EPHEMERIS_MIDYEAR_TABLE[index].state.vz);
        }
    }
}

TEST_F(Ephemeris, EveryBodyStaysWhereItsOrbitKeepsItInTheEclipticFrame) {
    // Distance from the Sun (AU) and the largest height above the J2000 ecliptic as a share
    // of it (the sine of the inclination, and a little more), over all six centuries.
    struct Orbit {
        int body;
        double nearest, farthest, height;
    };
    const Orbit orbits[] = {
        {EPHEMERIS_MERCURY, 0.30, 0.47, 0.13}, {EPHEMERIS_VENUS, 0.71, 0.73, 0.07},
        {EPHEMERIS_EARTH, 0.98, 1.02, 0.002},  {EPHEMERIS_MARS, 1.37, 1.68, 0.04},
        {EPHEMERIS_JUPITER, 4.9, 5.5, 0.03},   {EPHEMERIS_SATURN, 8.9, 10.2, 0.05},
        {EPHEMERIS_URANUS, 18.2, 20.2, 0.02},  {EPHEMERIS_NEPTUNE, 29.7, 30.5, 0.04},
        {EPHEMERIS_PLUTO, 29.5, 49.5, 0.31},   {EPHEMERIS_CERES, 2.5, 3.0, 0.2},
        {EPHEMERIS_PALLAS, 2.1, 3.5, 0.6},     {EPHEMERIS_VESTA, 2.1, 2.6, 0.13},
    };
    for (const Orbit& o : orbits) {
        double nearest = 1e9, farthest = 0.0, height = 0.0;
        for (int year = EPHEMERIS_FIRST_YEAR; year <= EPHEMERIS_LAST_YEAR; ++year) {
            const EphemerisState s = Heliocentric(year, o.body);
            const double r = Length(s.x, s.y, s.z);
            nearest = std::min(nearest, r);
            farthest = std::max(farthest, r);
            height = std::max(height, std::fabs(s.z) / r);
        }
        EXPECT_GE(nearest, o.nearest) << EPHEMERIS_NAMES[o.body];
        EXPECT_LE(farthest, o.farthest) << EPHEMERIS_NAMES[o.body];
        EXPECT_LE(height, o.height) << EPHEMERIS_NAMES[o.body];
    }
    for (int year = EPHEMERIS_FIRST_YEAR; year <= EPHEMERIS_LAST_YEAR; ++year) {
        // The Sun within about two of its radii of the barycentre, the Moon 356 000 to
        // 407 000 km from the Earth.
        const EphemerisState sun = *EphemerisStateAt(year, EPHEMERIS_SUN);
        EXPECT_LT(Length(sun.x, sun.y, sun.z), 0.011) << year;
        const EphemerisState e = *EphemerisStateAt(year, EPHEMERIS_EARTH);
        const EphemerisState m = *EphemerisStateAt(year, EPHEMERIS_MOON);
        const double moon = Length(m.x - e.x, m.y - e.y, m.z - e.z);
        EXPECT_GT(moon, 0.00237) << year;
        EXPECT_LT(moon, 0.00273) << year;
    }
}

TEST_F(Ephemeris, PlanetsAreNearWhereTheirMeanElementsPutThem) {
    // The J2000 preset's mean elements at 2000-01-01 0h (half a day before J2000) against the
    // table, heliocentric; its third row is the Earth-Moon barycentre.
    const int bodies[J2000_BODIES] = {EPHEMERIS_MERCURY, EPHEMERIS_VENUS,   EPHEMERIS_EARTH,
                                      EPHEMERIS_MARS,    EPHEMERIS_JUPITER, EPHEMERIS_SATURN,
                                      EPHEMERIS_URANUS,  EPHEMERIS_NEPTUNE, EPHEMERIS_PLUTO};
    for (int k = 0; k < J2000_BODIES; ++k) {
        EphemerisState s = Heliocentric(2000, bodies[k]);
        if (bodies[k] == EPHEMERIS_EARTH) {
            const EphemerisState m = Heliocentric(2000, EPHEMERIS_MOON);
            const double earth = SKY_BODIES[EPHEMERIS_EARTH].gm;
            const double moon = SKY_BODIES[EPHEMERIS_MOON].gm;
            const double f = moon / (earth + moon);
            s = {s.x + f * (m.x - s.x),    s.y + f * (m.y - s.y),    s.z + f * (m.z - s.z),
                 s.vx + f * (m.vx - s.vx), s.vy + f * (m.vy - s.vy), s.vz + f * (m.vz - s.vz)};
        }
        const OrbitState mean = J2000HeliocentricState(J2000_TABLE[k], -0.5);
        const double r = Length(s.x, s.y, s.z);
        const double v = Length(s.vx, s.vy, s.vz);
        EXPECT_LT(Length(mean.x - s.x, mean.y - s.y, mean.z - s.z), 0.005 * r)
            << J2000_TABLE[k].name;
        EXPECT_LT(Length(mean.vx - s.vx, mean.vy - s.vy, mean.vz - s.vz), 0.01 * v)
            << J2000_TABLE[k].name;
    }
}

} // namespace
