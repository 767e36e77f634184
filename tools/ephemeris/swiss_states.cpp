// The states of the table's bodies from the Swiss Ephemeris.
#include "tools/ephemeris/swiss_states.h"

#include <swephexp.h>

#include <cstdlib>
#include <cstring>

namespace {

// The library's body numbers, in table order.
constexpr int SWISS_BODY[EPHEMERIS_BODIES] = {
    SE_SUN,    SE_MERCURY, SE_VENUS,   SE_EARTH, SE_MOON,  SE_MARS,   SE_JUPITER,
    SE_SATURN, SE_URANUS,  SE_NEPTUNE, SE_PLUTO, SE_CERES, SE_PALLAS, SE_VESTA,
};

// Barycentric, geometric (no light time, aberration or deflection), rectangular with speeds,
// in the mean ecliptic and equinox of J2000 of the JPL frame; from the compressed JPL files.
constexpr int32 FLAGS = SEFLG_SWIEPH | SEFLG_BARYCTR | SEFLG_XYZ | SEFLG_SPEED | SEFLG_J2000 |
                        SEFLG_NONUT | SEFLG_TRUEPOS | SEFLG_NOABERR | SEFLG_NOGDEFL | SEFLG_ICRS;

constexpr const char* PACKAGED_EPHEMERIS_FILES = "/usr/share/libswe/ephe"; // swe-basic-data

} // namespace

void OpenSwissEphemeris() {
    const char* path = std::getenv("SE_EPHE_PATH");
    swe_set_ephe_path(path && *path ? path : PACKAGED_EPHEMERIS_FILES);
}

void CloseSwissEphemeris() {
    swe_close();
}

int SwissState(double jd, int body, EphemerisState& out, std::string& error) {
    if (body < 0 || body >= EPHEMERIS_BODIES) {
        error = "no such body";
        return 1;
    }
    double x[6] = {};
    char text[AS_MAXCH] = "";
    const int32 got = swe_calc(jd, SWISS_BODY[body], FLAGS, x, text);
    if (got < 0 || !(got & SEFLG_SWIEPH) || text[0] != '\0') {
        error = text[0] ? text : "no ephemeris file";
        return std::strstr(text, "not found") ? SWISS_NO_FILES : 1;
    }
    out = EphemerisState{x[0], x[1], x[2], x[3], x[4], x[5]};
    return 0;
}

double SwissJulianDay(int year, int month, int day) {
    return swe_julday(year, month, day, 0.0, SE_GREG_CAL);
}
