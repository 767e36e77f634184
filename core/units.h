// Unit systems and gravitational constants: the process-wide unit values every
// layer reads, the four unit systems and the constant tables of G.
#pragma once

// Unit system codes held in sysUnits.
inline constexpr int UNITS_USER = 0;
inline constexpr int UNITS_STAR_CLUSTER = 1;
inline constexpr int UNITS_PLANETARY = 2;
inline constexpr int UNITS_LUNAR = 3;

// Process-wide unit values (written by start-up, the constants dialog and, for
// massClass, the mass maker; read everywhere). Values at program load:
extern int sysUnits; // unit system in force (UNITS_*), 2 at load
extern int
    massClass;    // kind proposed for new hand-made bodies: 0 star, 1 planet, 2 satellite, 3 debris
extern double G;  // gravitational constant, distance^3 / (mass * time^2) in system units
extern double cv; // px per distance unit
extern double cnv;     // km per distance unit
extern double cnvs;    // km/s per (distance unit / time unit)
extern double cnvmass; // kg per mass unit
extern double c;       // km/s, speed of light

// Pixel offsets the view handles (32760, not 32767).
inline constexpr int MIN_SHIFT = -32760; // px
inline constexpr int MAX_SHIFT = 32760;  // px

// G of the star cluster, planetary and lunar systems for twelve time units,
// scaling by 100 per entry as G scales with the square of the time unit.
// Only GS[7], GP[0] and GL[3] are used by the unit systems.
extern const double GS[12]; // entry k: time unit 10^(k-3) years
extern const double GP[12]; // 0..5: a day / 10^k; 6..11: half a day / 10^(k-6)
extern const double GL[12]; // 0..5 and 7..11; entry 6 is unused

// G of the user system until the user edits it.
inline constexpr double USER_G = 6.67384e-11;

// One row of the unit-system table.
struct UnitSystem {
    int code;              // UNITS_*
    const char* name;      // name shown in the status line
    double g;              // G in the system's units
    double secondsPerUnit; // s per time unit
    double metresPerUnit;  // m per distance unit
    double kgPerUnit;      // kg per mass unit
    int massClass;         // kind proposed by the mass maker in this system
    const char* option;    // label of the constants dialog's option
};

// The row of a unit system code, or nullptr for a code outside 0..3.
const UnitSystem* FindUnitSystem(int code);

// Name shown for a unit system code: "User", "Star Cluster", "Planetary",
// "Lunar", or "unknown" for any other value.
const char* UnitSystemName(int code);

// Choosing a system: sets G, sysUnits and massClass from its row at once
// (cnv, cnvs and cnvmass wait for ApplyDerivedUnits). Unknown codes change nothing
// and return false.
bool SelectUnitSystem(int code);

// Confirming the constants: cnv = metresPerUnit / 1000, cnvs = cnv / secondsPerUnit,
// cnvmass = kgPerUnit.
void ApplyDerivedUnits(double metresPerUnit, double secondsPerUnit, double kgPerUnit);

// Start-up's planetary units: sysUnits = 2, cnv = 1.496e8, cnvs = cnv / 86400,
// cnvmass = 5.976e24 and cv = 100 (G and massClass keep their values).
void ApplyStartupPlanetaryUnits();

// Puts every unit value above back to its value at load.
void ResetUnitsToLoadValues();
