// The JPL ephemeris' states of the Sun, the planets, the Moon, Pluto and the three largest
// asteroids at 0h TT on 1 January of every year from 1800 to 2400: barycentric, in the mean
// ecliptic and equinox of J2000 (x towards the equinox, z towards the ecliptic pole), AU and
// AU per day. The numbers are data of the program (build/ephemeris_table.inc, written by
// tools/ephemeris/); the README says where they come from.
#pragma once

#include <iterator>
#include <optional>

// The table's epochs: one a year. 1 January 2400 closes the span of dates, so that every
// date from 1800-01-01 to 2399-12-31 is at most half a year from an epoch.
inline constexpr int EPHEMERIS_FIRST_YEAR = 1800;
inline constexpr int EPHEMERIS_LAST_YEAR = 2400;
inline constexpr int EPHEMERIS_EPOCHS = EPHEMERIS_LAST_YEAR - EPHEMERIS_FIRST_YEAR + 1;

// The table's bodies, in this order.
enum EphemerisBody {
    EPHEMERIS_SUN,
    EPHEMERIS_MERCURY,
    EPHEMERIS_VENUS,
    EPHEMERIS_EARTH,
    EPHEMERIS_MOON,
    EPHEMERIS_MARS,
    EPHEMERIS_JUPITER,
    EPHEMERIS_SATURN,
    EPHEMERIS_URANUS,
    EPHEMERIS_NEPTUNE,
    EPHEMERIS_PLUTO,
    EPHEMERIS_CERES,
    EPHEMERIS_PALLAS,
    EPHEMERIS_VESTA,
    EPHEMERIS_BODIES
};

// "Sun", "Mercury", ..., "Vesta", in table order.
extern const char* const EPHEMERIS_NAMES[EPHEMERIS_BODIES];

struct EphemerisState {
    double x = 0.0, y = 0.0, z = 0.0;    // AU, from the Solar System's barycentre
    double vx = 0.0, vy = 0.0, vz = 0.0; // AU per day
};

// One row of the table: a body at an epoch. The rows run epoch by epoch, each epoch's
// bodies in table order.
struct EphemerisRow {
    int year; // the epoch: 0h TT on 1 January of this year
    int body; // EphemerisBody
    EphemerisState state;
};

inline constexpr int EPHEMERIS_ROWS = EPHEMERIS_EPOCHS * EPHEMERIS_BODIES;
extern const EphemerisRow EPHEMERIS_TABLE[EPHEMERIS_ROWS];

// The Earth's and the Moon's states at 0h TT on 2 July of every year between the epochs
// (build/ephemeris_midyear.inc), rows as EPHEMERIS_TABLE's. A year of the model from one
// epoch brings these two back to nearly where they started whatever the error of their
// velocity towards the Sun, so the epochs alone cannot tell that velocity; half a year on
// they are the farthest off along their path from it.
inline constexpr int EPHEMERIS_MIDYEAR_BODIES[] = {EPHEMERIS_EARTH, EPHEMERIS_MOON};
inline constexpr int EPHEMERIS_MIDYEAR_ROWS =
    (EPHEMERIS_EPOCHS - 1) * static_cast<int>(std::size(EPHEMERIS_MIDYEAR_BODIES));
extern const EphemerisRow EPHEMERIS_MIDYEAR_TABLE[EPHEMERIS_MIDYEAR_ROWS];

// The Julian date (TT) of 0h on 1 January of year: 2451544.5 for 2000.
double NewYearJulianDate(int year);

// The Julian date (TT) of 0h on 2 July of year.
double MidyearJulianDate(int year);

// The state of body on 2 July of year (EPHEMERIS_MIDYEAR_TABLE), or nothing for a year from
// EPHEMERIS_LAST_YEAR on or before the first, or a body the mid-year table does not hold.
std::optional<EphemerisState> EphemerisMidyearStateAt(int year, int body);

// The state of body at the epoch of year, or nothing for a year or body outside the table.
std::optional<EphemerisState> EphemerisStateAt(int year, int body);
