// Classic systems: scenes whose behaviour is known in advance, for the classroom. Each row
// of the table says the units its bodies are given in, the method it runs with, where the
// camera looks and what to watch, and appends its named bodies to a body list.
// docs/presets.md gives each one's source.
#pragma once

#include <string>

class MassList;

// Where the view looks when the system is built.
struct ClassicCamera {
    double cv;          // px per distance unit: a resolution the constants dialog offers
    float scale;        // the list's divisor of projected coordinates, a power of two
    double tilt, turn;  // degrees
    const char* follow; // name of the body the view centres on and follows; null: none
};

struct ClassicSystem {
    const char* name;  // "figure-eight": what gravity-batch --preset takes
    const char* title; // the menu's text
    int units;         // UNITS_*: the unit system the bodies are given in
    int method;        // METHOD_* (core/method_table.h): the method it runs with
    ClassicCamera camera;
    double period;          // passes: the period of the motion to watch
    const char* watch;      // what to watch, one sentence
    void (*add)(MassList&); // appends the bodies, ids from ++StarCount (units in force)
};

inline constexpr int CLASSIC_SYSTEM_COUNT = 5;
extern const ClassicSystem CLASSIC_SYSTEMS[CLASSIC_SYSTEM_COUNT];

// The row of that name, or null (for a null name too).
const ClassicSystem* FindClassicSystem(const char* name);
// "figure-eight, trojans, ...": the names, in table order, for a message that lists them.
std::string ClassicSystemNames();

// Puts the system's units in force as choosing them in the constants dialog does (G, the
// unit system, the proposed kind, the per-unit values) and its camera's resolution cv.
void UseClassicUnits(const ClassicSystem& system);
// Appends the system's bodies to list. False, adding nothing, when the units in force are
// not the system's: its bodies' sizes and speeds mean something only in those.
bool AddClassicSystem(MassList& list, const ClassicSystem& system);
// The camera's scale and angles into the list (its follow is the view's to take).
void AimClassicCamera(MassList& list, const ClassicSystem& system);

// The figure-eight of three equal masses in its own units (G = m = 1): the positions and
// velocities of the three bodies, x y of each in turn, and the period.
inline constexpr double FIGURE_EIGHT_X[6] = {0.97000436, -0.24308753, -0.97000436,
                                             0.24308753, 0.0,         0.0};
inline constexpr double FIGURE_EIGHT_V[6] = {0.466203685, 0.43236573,  0.466203685,
                                             0.43236573,  -0.93240737, -0.86473146};
inline constexpr double FIGURE_EIGHT_PERIOD = 6.32591398;
// Passes of one figure-eight period in the built system: the length unit is chosen so.
inline constexpr double FIGURE_EIGHT_PASSES = 365.0;

// trojans: Jupiter's mean distance at J2000 (AU), the bodies about each point, their G M
// (AU^3 / day^2: about 1e17 kg, a body some 50 km across) and radius (km).
inline constexpr double TROJANS_JUPITER_A = 5.20336301;
inline constexpr int TROJANS_PER_POINT = 20;
inline constexpr double TROJAN_GM = 1.5e-17;
inline constexpr double TROJAN_RADIUS = 25.0;

// binary-planet: the stars' masses (solar masses), radii (km), semi-major axis (AU) and
// eccentricity; the planet's mass (Jupiter masses), radius (km) and distance from the stars'
// centre of mass (AU).
inline constexpr double BINARY_STAR_A_SUNS = 0.69;
inline constexpr double BINARY_STAR_B_SUNS = 0.20;
inline constexpr double BINARY_STAR_A_RADIUS = 451500.0;
inline constexpr double BINARY_STAR_B_RADIUS = 157200.0;
inline constexpr double BINARY_SEPARATION = 0.22;
inline constexpr double BINARY_ECCENTRICITY = 0.16;
inline constexpr double BINARY_PLANET_JUPITERS = 0.333;
inline constexpr double BINARY_PLANET_RADIUS = 52700.0;
inline constexpr double BINARY_PLANET_DISTANCE = 0.70;

// earth-moon: the epoch of the ephemeris the bodies start from (1 January, 0h TT).
inline constexpr int EARTH_MOON_YEAR = 2000;

// kepler-third-law: the planets' semi-major axes (AU), their mass (Earth masses: light, so
// that they hardly disturb one another) and radius (km).
inline constexpr double KEPLER_PLANET_A[5] = {1.0, 2.0, 3.0, 4.0, 5.0};
inline constexpr double KEPLER_PLANET_EARTHS = 1e-3;
inline constexpr double KEPLER_PLANET_RADIUS = 1000.0;
