// The Solar System at J2000: the table of mean elements, and the bodies built from it.
#include "build/j2000.h"

#include <memory>

#include "core/kinds.h"
#include "core/mass_list.h"
#include "core/system_state.h"
#include "core/units.h"
#include "core/vectors.h"

// Mean orbital elements of the planets at epoch J2000 (2000 January 1.5, JD 2451545.0),
// heliocentric, mean ecliptic and equinox of J2000, with their rates per Julian century;
// from the table "Planetary Mean Orbits (J2000)" of the JPL Solar System Dynamics group
// (E. M. Standish). Mass ratio: mass of the Sun / mass of the body (IAU, DE405 values);
// the row "Earth-Moon barycentre" carries Earth and Moon together. Mean radii (km): Sun
// 695700, Mercury 2439.7, Venus 6051.8, Earth 6371.0, Mars 3389.5, Jupiter 69911, Saturn
// 58232, Uranus 25362, Neptune 24622, Pluto 1188.3.
const J2000Body J2000_TABLE[J2000_BODIES] = {
    // name, {a, e, i, node, peri, L}, {rates}, mass ratio, radius
    {"Mercury",
     {0.38709893, 0.20563069, 7.00487, 48.33167, 77.45645, 252.25084},
     {0.00000066, 0.00002527, -23.51, -446.30, 573.57, 538101628.29},
     6023600,
     2439.7},
    {"Venus",
     {0.72333199, 0.00677323, 3.39471, 76.68069, 131.53298, 181.97973},
     {0.00000092, -0.00004938, -2.86, -996.89, -108.80, 210664136.06},
     408523.71,
     6051.8},
    {"Earth-Moon barycentre",
     {1.00000011, 0.01671022, 0.00005, -11.26064, 102.94719, 100.46435},
     {-0.00000005, -0.00003804, -46.94, -18228.25, 1198.28, 129597740.63},
     328900.56,
     6371.0},
    {"Mars",
     {1.52366231, 0.09341233, 1.85061, 49.57854, 336.04084, 355.45332},
     {-0.00007221, 0.00011902, -25.47, -1020.19, 1560.78, 68905103.78},
     3098708,
     3389.5},
    {"Jupiter",
     {5.20336301, 0.04839266, 1.30530, 100.55615, 14.75385, 34.40438},
     {0.00060737, -0.00012880, -4.15, 1217.17, 839.93, 10925078.35},
     1047.3486,
     69911},
    {"Saturn",
     {9.53707032, 0.05415060, 2.48446, 113.71504, 92.43194, 49.94432},
     {-0.00301530, -0.00036762, 6.11, -1591.05, -1948.89, 4401052.95},
     3497.898,
     58232},
    {"Uranus",
     {19.19126393, 0.04716771, 0.76986, 74.22988, 170.96424, 313.23218},
     {0.00152025, -0.00019150, -2.09, -1681.40, 1312.56, 1542547.79},
     22902.98,
     25362},
    {"Neptune",
     {30.06896348, 0.00858587, 1.76917, 131.72169, 44.97135, 304.88003},
     {-0.00125196, 0.0000251, -3.64, -151.25, -844.43, 786449.21},
     19412.24,
     24622},
    {"Pluto",
     {39.48168677, 0.24880766, 17.14175, 110.30347, 224.06676, 238.92881},
     {-0.00076912, 0.00006465, 11.07, -37.33, -132.25, 522747.90},
     135200000,
     1188.3},
};

double J2000SunMass() {
    return GAUSSIAN_K * GAUSSIAN_K / G;
}

OrbitalElements J2000ElementsAt(const J2000Body& b, double days) {
    const double t = days / DAYS_PER_CENTURY;
    const double degrees = t / 3600.0; // arcseconds per century to degrees
    const OrbitalElements& e = b.at;
    const OrbitalElements& r = b.rates;
    return OrbitalElements{e.a + r.a * t,
                           e.e + r.e * t,
                           e.i + r.i * degrees,
                           e.node + r.node * degrees,
                           e.peri + r.peri * degrees,
                           e.L + r.L * degrees};
}

OrbitState J2000HeliocentricState(const J2000Body& b, double days) {
    const double sun = J2000SunMass();
    return StateFromElements(J2000ElementsAt(b, days), G * (sun + sun / b.massRatio));
}

void AddJ2000System(MassList& list) {
    struct Row {
        int kind;
        OrbitState s;
        double mass, radius;
    };
    const double sun = J2000SunMass();
    Row rows[J2000_BODIES + 1];
    rows[0] = Row{KIND_STAR, OrbitState{}, sun, SUN_RADIUS};
    for (int k = 0; k < J2000_BODIES; ++k) {
        const J2000Body& b = J2000_TABLE[k];
        rows[k + 1] = Row{KIND_PLANET, J2000HeliocentricState(b, 0.0), sun / b.massRatio, b.radius};
    }
    // The centre of mass and its velocity, taken from every body.
    double m = 0.0, c[6] = {};
    for (const Row& r : rows) {
        const double v[6] = {r.s.x, r.s.y, r.s.z, r.s.vx, r.s.vy, r.s.vz};
        m += r.mass;
        for (int i = 0; i < 6; ++i)
            c[i] += r.mass * v[i];
    }
    for (double& ci : c)
        ci /= m;
    for (const Row& r : rows) {
        const int32_t id = ++StarCount;
        const JexPoint pos(r.s.x - c[0], r.s.y - c[1], r.s.z - c[2], true);
        const JexSize vel(r.s.vx - c[3], r.s.vy - c[4], r.s.vz - c[5], true);
        if (std::unique_ptr<Mass> body = MakeBody(r.kind, pos, vel, r.mass, id, r.radius))
            list.Add(body.release());
    }
}
