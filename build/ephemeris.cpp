// The ephemeris table compiled in, and its look-up by epoch and body.
#include "build/ephemeris.h"

#include "build/sky_date.h"

const char* const EPHEMERIS_NAMES[EPHEMERIS_BODIES] = {
    "Sun",    "Mercury", "Venus",   "Earth", "Moon",  "Mars",   "Jupiter",
    "Saturn", "Uranus",  "Neptune", "Pluto", "Ceres", "Pallas", "Vesta",
};

const EphemerisRow EPHEMERIS_TABLE[EPHEMERIS_ROWS] = {
#include "build/ephemeris_table.inc"
};

const EphemerisRow EPHEMERIS_MIDYEAR_TABLE[EPHEMERIS_MIDYEAR_ROWS] = {
#include "build/ephemeris_midyear.inc"
};

double NewYearJulianDate(int year) {
    return JulianDate(SkyDate{year, 1, 1, 0, 0, 0});
}

std::optional<EphemerisState> EphemerisStateAt(int year, int body) {
    if (year < EPHEMERIS_FIRST_YEAR || year > EPHEMERIS_LAST_YEAR || body < 0 ||
        body >= EPHEMERIS_BODIES)
        return std::nullopt;
    return EPHEMERIS_TABLE[(year - EPHEMERIS_FIRST_YEAR) * EPHEMERIS_BODIES + body].state;
}

double MidyearJulianDate(int year) {
    return JulianDate(SkyDate{year, 7, 2, 0, 0, 0});
}

std::optional<EphemerisState> EphemerisMidyearStateAt(int year, int body) {
    if (year < EPHEMERIS_FIRST_YEAR || year >= EPHEMERIS_LAST_YEAR)
        return std::nullopt;
    const int per = static_cast<int>(std::size(EPHEMERIS_MIDYEAR_BODIES));
    for (int k = 0; k < per; ++k)
        if (EPHEMERIS_MIDYEAR_BODIES[k] == body)
            return EPHEMERIS_MIDYEAR_TABLE[(year - EPHEMERIS_FIRST_YEAR) * per + k].state;
    return std::nullopt;
}
