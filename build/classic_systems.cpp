// The classic systems: their table and the bodies of each.
#include "build/classic_systems.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "build/ephemeris.h"
#include "build/j2000.h"
#include "build/kepler.h"
#include "build/sky.h"
#include "core/kinds.h"
#include "core/mass_list.h"
#include "core/relativity.h"
#include "core/system_state.h"
#include "core/units.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double RAD = PI / 180.0;
constexpr double SECONDS_PER_DAY = 86400.0;

// The ephemeris' G M of a body, AU^3 / day^2.
double SkyGm(int body) {
    return SKY_BODIES[body].gm;
}

// One body before it is made: its state in the system's units and its G M (su^3 / time
// unit^2, so that its mass follows from the G in force).
struct BodyRow {
    int kind;
    std::string name;
    double x[3];
    double v[3];
    double gm;
    double radius; // km
};

// Appends the rows as bodies in their order, moved so that their centre of mass is at rest
// at the origin.
void AppendRows(MassList& list, const std::vector<BodyRow>& rows) {
    double total = 0.0, centre[6] = {};
    for (const BodyRow& r : rows) {
        total += r.gm;
        for (int c = 0; c < 3; ++c) {
            centre[c] += r.gm * r.x[c];
            centre[3 + c] += r.gm * r.v[c];
        }
    }
    for (double& c : centre)
        c /= total;
    for (const BodyRow& r : rows) {
        const JexPoint pos(r.x[0] - centre[0], r.x[1] - centre[1], r.x[2] - centre[2], true);
        const JexSize vel(r.v[0] - centre[3], r.v[1] - centre[4], r.v[2] - centre[5], true);
        std::unique_ptr<Mass> body = MakeBody(r.kind, pos, vel, r.gm / G, StarCount + 1, r.radius);
        if (!body)
            continue;
        ++StarCount;
        body->name = r.name;
        list.Add(body.release());
    }
}

// ---- figure-eight ---------------------------------------------------------------------------
// Three stars of one solar mass; the length unit of the solution (G = m = 1) chosen so that
// a period lasts FIGURE_EIGHT_PASSES days.
void AddFigureEight(MassList& list) {
    const double gm = SkyGm(EPHEMERIS_SUN);
    const double time = FIGURE_EIGHT_PASSES / FIGURE_EIGHT_PERIOD; // days per unit of time
    const double length = std::cbrt(gm * time * time);             // AU per unit of length
    const double speed = length / time;
    std::vector<BodyRow> rows;
    for (int k = 0; k < 3; ++k) {
        const double* x = FIGURE_EIGHT_X + 2 * k;
        const double* v = FIGURE_EIGHT_V + 2 * k;
        char name[32];
        std::snprintf(name, sizeof name, "Star %d", k + 1);
        rows.push_back(BodyRow{KIND_STAR,
                               name,
                               {length * x[0], length * x[1], 0.0},
                               {speed * v[0], speed * v[1], 0.0},
                               gm,
                               SUN_RADIUS});
    }
    AppendRows(list, rows);
}

// ---- trojans --------------------------------------------------------------------------------
// The Sun and Jupiter on a circle; twenty small bodies about each of the two points that make
// an equilateral triangle with them, 60 degrees ahead of Jupiter (L4) and behind it (L5),
// each going round the Sun with Jupiter's angular speed from a point a little off the
// Lagrange point: along the orbit, across it and out of its plane.
void AddTrojans(MassList& list) {
    const double gs = SkyGm(EPHEMERIS_SUN), gj = SkyGm(EPHEMERIS_JUPITER);
    const double a = TROJANS_JUPITER_A;
    const double n = std::sqrt((gs + gj) / (a * a * a)); // rad per day
    const double sunShare = gj / (gs + gj);
    std::vector<BodyRow> rows;
    rows.push_back(BodyRow{KIND_STAR,
                           EPHEMERIS_NAMES[EPHEMERIS_SUN],
                           {-sunShare * a, 0.0, 0.0},
                           {0.0, -sunShare * a * n, 0.0},
                           gs,
                           SKY_BODIES[EPHEMERIS_SUN].radius});
    rows.push_back(BodyRow{KIND_PLANET,
                           EPHEMERIS_NAMES[EPHEMERIS_JUPITER],
                           {(1.0 - sunShare) * a, 0.0, 0.0},
                           {0.0, (1.0 - sunShare) * a * n, 0.0},
                           gj,
                           SKY_BODIES[EPHEMERIS_JUPITER].radius});
    const BodyRow sun = rows[0];                                 // a copy: the rows grow below
    constexpr double ACROSS[4] = {-0.003, -0.001, 0.001, 0.003}; // of a
    for (const int side : {4, 5}) {
        for (int k = 0; k < TROJANS_PER_POINT; ++k) {
            const double along = (-10.0 + 5.0 * (k % 5)) * RAD;
            const double tilt = (2.0 * (k % 4)) * RAD;
            const double theta = (side == 4 ? 60.0 : -60.0) * RAD + along;
            const double r = a * (1.0 + ACROSS[k / 5]);
            // About the Sun: on the circle of radius r at Jupiter's angular speed, the
            // velocity turned about the radius out of the plane by tilt.
            const double speed = n * r;
            const double vx = -speed * std::sin(theta) * std::cos(tilt);
            const double vy = speed * std::cos(theta) * std::cos(tilt);
            char name[32];
            std::snprintf(name, sizeof name, "L%d Trojan %d", side, k + 1);
            rows.push_back(
                BodyRow{KIND_DEBRIS,
                        name,
                        {sun.x[0] + r * std::cos(theta), sun.x[1] + r * std::sin(theta), 0.0},
                        {sun.v[0] + vx, sun.v[1] + vy, speed * std::sin(tilt)},
                        TROJAN_GM,
                        TROJAN_RADIUS});
        }
    }
    AppendRows(list, rows);
}

// ---- binary-planet --------------------------------------------------------------------------
// Two stars and a planet about them, after the first planet found circling two stars: the
// stars 0.22 AU apart at the start, at the ends of the minor axis of their orbit; the planet
// on a circle about their centre of mass, its speed raised by the pull of the binary's
// quadrupole (at first order) so that it stays near its radius.
void AddBinaryPlanet(MassList& list) {
    const double gs = SkyGm(EPHEMERIS_SUN);
    const double ga = BINARY_STAR_A_SUNS * gs, gb = BINARY_STAR_B_SUNS * gs;
    const double gp = BINARY_PLANET_JUPITERS * SkyGm(EPHEMERIS_JUPITER);
    const double ab = BINARY_SEPARATION, e = BINARY_ECCENTRICITY;
    // Mean anomaly of eccentric anomaly 90 degrees, where the separation is a.
    const double meanAnomaly = (90.0 * RAD - e) / RAD;
    const OrbitState rel =
        StateFromElements(OrbitalElements{ab, e, 0.0, 0.0, 0.0, meanAnomaly}, ga + gb);
    const double bShare = gb / (ga + gb);
    std::vector<BodyRow> rows;
    rows.push_back(BodyRow{KIND_STAR,
                           "Star A",
                           {-bShare * rel.x, -bShare * rel.y, 0.0},
                           {-bShare * rel.vx, -bShare * rel.vy, 0.0},
                           ga,
                           BINARY_STAR_A_RADIUS});
    rows.push_back(BodyRow{KIND_STAR,
                           "Star B",
                           {(1.0 - bShare) * rel.x, (1.0 - bShare) * rel.y, 0.0},
                           {(1.0 - bShare) * rel.vx, (1.0 - bShare) * rel.vy, 0.0},
                           gb,
                           BINARY_STAR_B_RADIUS});
    const double rp = BINARY_PLANET_DISTANCE;
    const double quadrupole =
        0.75 * ga * gb / ((ga + gb) * (ga + gb)) * (ab / rp) * (ab / rp) * (1.0 + 1.5 * e * e);
    const double vp = std::sqrt((ga + gb + gp) / rp * (1.0 + quadrupole));
    rows.push_back(
        BodyRow{KIND_PLANET, "Planet", {-rp, 0.0, 0.0}, {0.0, -vp, 0.0}, gp, BINARY_PLANET_RADIUS});
    AppendRows(list, rows);
}

// ---- earth-moon -----------------------------------------------------------------------------
// The Sun, the Earth and the Moon of the ephemeris at the start of EARTH_MOON_YEAR, in lunar
// units. The Sun is there because its pull lengthens the month: the Earth and the Moon alone
// would go round in the osculating period, 26.8 to 27.6 days by the epoch.
void AddEarthMoon(MassList& list) {
    const UnitSystem& lunar = *FindUnitSystem(UNITS_LUNAR);
    const double length = AU_KM * 1000.0 / lunar.metresPerUnit; // units per AU
    const double time = SECONDS_PER_DAY / lunar.secondsPerUnit; // units per day
    std::vector<BodyRow> rows;
    for (const int b : {EPHEMERIS_SUN, EPHEMERIS_EARTH, EPHEMERIS_MOON}) {
        const std::optional<EphemerisState> s = EphemerisStateAt(EARTH_MOON_YEAR, b);
        if (!s)
            return;
        rows.push_back(
            BodyRow{SKY_BODIES[b].kind,
                    EPHEMERIS_NAMES[b],
                    {s->x * length, s->y * length, s->z * length},
                    {s->vx * length / time, s->vy * length / time, s->vz * length / time},
                    SkyGm(b) * length * length * length / (time * time),
                    SKY_BODIES[b].radius});
    }
    AppendRows(list, rows);
}

// ---- kepler-third-law -----------------------------------------------------------------------
// The Sun and five light planets on circles in one plane, lined up on the x axis at the
// start so that the inner ones are seen to pull ahead.
void AddKeplerThirdLaw(MassList& list) {
    const double gs = SkyGm(EPHEMERIS_SUN);
    const double gp = KEPLER_PLANET_EARTHS * SkyGm(EPHEMERIS_EARTH);
    std::vector<BodyRow> rows;
    rows.push_back(BodyRow{KIND_STAR,
                           EPHEMERIS_NAMES[EPHEMERIS_SUN],
                           {0.0, 0.0, 0.0},
                           {0.0, 0.0, 0.0},
                           gs,
                           SKY_BODIES[EPHEMERIS_SUN].radius});
    for (const double a : KEPLER_PLANET_A) {
        char name[32];
        std::snprintf(name, sizeof name, "Planet at %g AU", a);
        rows.push_back(BodyRow{KIND_PLANET,
                               name,
                               {a, 0.0, 0.0},
                               {0.0, std::sqrt((gs + gp) / a), 0.0},
                               gp,
                               KEPLER_PLANET_RADIUS});
    }
    AppendRows(list, rows);
}

} // namespace

const ClassicSystem CLASSIC_SYSTEMS[CLASSIC_SYSTEM_COUNT] = {
    {"figure-eight",
     "Figure Eight (three equal stars)",
     UNITS_PLANETARY,
     CLASSIC_METHOD_GAUSS_RADAU,
     CLASSIC_METHOD_GAUSS_RADAU_NAME,
     {100.0, 0.5f, 0.0, 0.0, nullptr},
     FIGURE_EIGHT_PASSES,
     "Three stars of one solar mass chase one another round one figure eight and are back "
     "where they began every 365 days.",
     AddFigureEight},
    {"trojans",
     "Trojans of Jupiter",
     UNITS_PLANETARY,
     CLASSIC_METHOD_GAUSS_RADAU,
     CLASSIC_METHOD_GAUSS_RADAU_NAME,
     {100.0, 2.0f, 0.0, 0.0, nullptr},
     4333.3,
     "Two swarms keep 60 degrees ahead of Jupiter and behind it, each body swinging slowly "
     "about its point (in about 150 years) without ever reaching Jupiter or the other side.",
     AddTrojans},
    {"binary-planet",
     "Planet of Two Suns",
     UNITS_PLANETARY,
     CLASSIC_METHOD_GAUSS_RADAU,
     CLASSIC_METHOD_GAUSS_RADAU_NAME,
     {100.0, 0.5f, 0.0, 0.0, nullptr},
     222.0,
     "The two stars go round each other every 40 days; the planet circles both in about 222 "
     "days, its path wobbling but staying between 0.55 and 0.90 AU from their centre.",
     AddBinaryPlanet},
    {"earth-moon",
     "Earth and Moon",
     UNITS_LUNAR,
     METHOD_RK4,
     "rk4",
     {100.0, 2.0f, 0.0, 0.0, "Earth"},
     2732.0,
     "The Moon goes round the Earth in 27.32 days (2732 passes) while both go round the Sun, "
     "far off the screen; the view follows the Earth.",
     AddEarthMoon},
    {"kepler-third-law",
     "Kepler's Third Law",
     UNITS_PLANETARY,
     CLASSIC_METHOD_GAUSS_RADAU,
     CLASSIC_METHOD_GAUSS_RADAU_NAME,
     {100.0, 2.0f, 0.0, 0.0, nullptr},
     365.25,
     "Five planets at 1 to 5 AU start in a line; the far ones fall behind, each taking a^1.5 "
     "years to go round, so that a^3 / T^2 is the same for all.",
     AddKeplerThirdLaw},
};

const ClassicSystem* FindClassicSystem(const char* name) {
    if (name == nullptr)
        return nullptr;
    for (const ClassicSystem& s : CLASSIC_SYSTEMS)
        if (std::strcmp(s.name, name) == 0)
            return &s;
    return nullptr;
}

std::string ClassicSystemNames() {
    std::string names;
    for (const ClassicSystem& s : CLASSIC_SYSTEMS)
        names += (names.empty() ? "" : ", ") + std::string(s.name);
    return names;
}

void UseClassicUnits(const ClassicSystem& system) {
    const UnitSystem* row = FindUnitSystem(system.units);
    if (row == nullptr || !SelectUnitSystem(system.units))
        return;
    ApplyDerivedUnits(row->metresPerUnit, row->secondsPerUnit, row->kgPerUnit);
    cv = system.camera.cv;
}

bool AddClassicSystem(MassList& list, const ClassicSystem& system) {
    if (sysUnits != system.units)
        return false;
    system.add(list);
    return true;
}

void AimClassicCamera(MassList& list, const ClassicSystem& system) {
    list.scale = system.camera.scale;
    list.tilt = system.camera.tilt;
    list.turn = system.camera.turn;
}
