// The random cluster and the approximate Solar System.
#include "build/presets.h"

#include <cstdlib>
#include <memory>

#include "core/kinds.h"
#include "core/mass.h"
#include "core/mass_list.h"
#include "core/system_state.h"
#include "core/units.h"
#include "core/vectors.h"

namespace {

// Collision radii of the random bodies, whatever the unit system.
constexpr double STAR_RADIUS = 750000.0;    // km
constexpr double PLANET_RADIUS = 6500.0;    // km
constexpr double SATELLITE_RADIUS = 1900.0; // km
constexpr double DEBRIS_RADIUS = 7.5;       // km

// Mass multipliers by kind (rows) and unit system (columns: star cluster,
// planetary, lunar, user in kg). The base masses 3.978e30, 5.976e24, 7.349e22 and
// 4.189e15 kg in each system's mass unit; 1.0 where the kind is that unit itself.
constexpr double MULTIPLIER[4][4] = {
    {1.0, 665700.0, 54130000.0, 3.978e30},     // star
    {1.502e-06, 1.0, 81.32, 5.976e24},         // planet
    {1.847e-08, 0.0123, 1.0, 7.349e22},        // satellite
    {1.053e-15, 7.009e-10, 5.7e-08, 4.189e15}, // debris
};

double Multiplier(int kind) {
    int column = 3; // user system (SI) for every code other than 1, 2, 3
    if (sysUnits == UNITS_STAR_CLUSTER)
        column = 0;
    else if (sysUnits == UNITS_PLANETARY)
        column = 1;
    else if (sysUnits == UNITS_LUNAR)
        column = 2;
    return MULTIPLIER[kind][column];
}

// Divisor 1..1000, drawn afresh for every value.
int DrawDivisor() {
    return std::rand() % 1000 + 1;
}

// 0, +-1000/k or +-2000/k: the numerator (-2..2) is drawn before its divisor.
double DrawCoordinate() {
    const int numerator = std::rand() % 5 - 2;
    const int k = DrawDivisor();
    return numerator / static_cast<double>(k) * 1000.0;
}

// 0 or +-1.25/k: the numerator (-1..1) is drawn before its divisor.
double DrawVelocity() {
    const int numerator = std::rand() % 3 - 1;
    const int k = DrawDivisor();
    return numerator * 1.25 / k;
}

// Mass factor 0.909 .. 10.899.
double DrawMassFactor() {
    return 10.0 / DrawDivisor() + 0.899;
}

// Makes a body of the given kind; the caller adds it to the list.
template <class Kind>
void AddBody(MassList& list, const JexPoint& pos, const JexSize& vel, double mass, int32_t id,
             double radius) {
    auto body = std::make_unique<Kind>(pos, vel, mass, id, radius);
    list.Add(body.release());
}

// One random planet, satellite or debris body with the next ID. The draws come
// in a fixed order: position z, y, x, velocity z, y, x, then the mass factor.
template <class Kind> void AddRandomBody(MassList& list, int kind, double radius) {
    const int32_t id = ++StarCount;
    const double pz = DrawCoordinate();
    const double py = DrawCoordinate();
    const double px = DrawCoordinate();
    const double vz = DrawVelocity();
    const double vy = DrawVelocity();
    const double vx = DrawVelocity();
    const double m = DrawMassFactor();
    AddBody<Kind>(list, JexPoint(px, py, pz, true), JexSize(vx, vy, vz, true), m * Multiplier(kind),
                  id, radius);
}

// One row of the Solar System table, in planetary units.
struct PresetBody {
    int kind;
    double x, y, z;    // AU
    double vx, vy, vz; // AU per day
    double mass;       // Earth masses
    double radius;     // km
};

// Sun, Mercury, Venus, Earth, Moon, Mars, Jupiter, Saturn, Uranus, Neptune, Pluto.
constexpr PresetBody SOLAR_SYSTEM[] = {
    {KIND_STAR, 0.005, 0.003, 0, 0, 5.465241e-06, 0, 332830.0, 696000.0},
    {KIND_PLANET, 0.3921, 0.003, 0, 0, 0.0274423, 0.003371435, 0.055271, 2442.0},
    {KIND_PLANET, 0.005, 0.7263, 0, -0.02020375, 0, -0.0009315815, 0.81476, 6070.0},
    {KIND_PLANET, 1.005, 0.003, 0, 0, 0.0171846, 0, 1.0, 6390.0},
    {KIND_SATELLITE, 1.005, 0.000430481, 0, 0.0005907004, 0.0171846, 1.590547e-05, 0.012298,
     1737.4},
    {KIND_PLANET, 0.005, -1.5207, 0, 0.01392865, 0, 0.0004498927, 0.10745, 3440.0},
    {KIND_PLANET, -5.2028, 0, 0, 0, -0.007543002, -0.0001722284, 317.94, 71600.0},
    {KIND_PLANET, 9.5438, 0.003, 0, 0, 0.005564978, 0.0002418045, 95.181, 60330.0},
    {KIND_PLANET, -19.1914, 0, 0, 0, 0.004073328, 5.502932e-05, 14.535, 25559.0},
    {KIND_PLANET, -30.0611, 0, 0, 0, 0.003136566, 9.714584e-05, 17.135, 25000.0},
    {KIND_PLANET, -39.5294, 0, 0, 0, -0.002614317, -0.0008066671, 0.002125, 1140.0},
};

} // namespace

void FillRandomSystem(MassList& list, int massCount) {
    if (StarCount == 0) {
        const int32_t id = ++StarCount;
        const double m = DrawMassFactor();
        AddBody<Star>(list, JexPoint(0.0, 0.0, 0.0, true), JexSize(0.0, 0.0, 0.0, true),
                      m * Multiplier(KIND_STAR), id, STAR_RADIUS);
    }
    // The kind follows the ID, not the count of random bodies, so a system that
    // already holds hand-made bodies continues past the thresholds they reached.
    for (int i = StarCount + 1; i <= massCount; ++i) {
        if (i < massCount / 5)
            AddRandomBody<Planet>(list, KIND_PLANET, PLANET_RADIUS);
        else if (i < massCount / 2)
            AddRandomBody<Satellite>(list, KIND_SATELLITE, SATELLITE_RADIUS);
        else
            AddRandomBody<Debris>(list, KIND_DEBRIS, DEBRIS_RADIUS);
    }
}

void AddSolarSystem(MassList& list) {
    for (const PresetBody& b : SOLAR_SYSTEM) {
        const int32_t id = ++StarCount;
        const JexPoint pos(b.x, b.y, b.z, true);
        const JexSize vel(b.vx, b.vy, b.vz, true);
        switch (b.kind) {
        case KIND_STAR:
            AddBody<Star>(list, pos, vel, b.mass, id, b.radius);
            break;
        case KIND_SATELLITE:
            AddBody<Satellite>(list, pos, vel, b.mass, id, b.radius);
            break;
        default:
            AddBody<Planet>(list, pos, vel, b.mass, id, b.radius);
            break;
        }
    }
}
