// Unit values at program load, the constant tables and the unit-system table.
#include "core/units.h"

namespace {
constexpr double LOAD_CNV = 149597870.7;     // km per AU
constexpr double LOAD_CNVMASS = 5.972196e24; // kg per Earth mass
} // namespace

const double GS[12] = {8.91338e-21, 8.91338e-19, 8.91338e-17, 8.91338e-15, 8.91338e-13, 8.91338e-11,
                       8.91338e-9,  8.91338e-7,  8.91338e-5,  8.91338e-3,  8.91338e-1,  8.91338e1};
const double GP[12] = {8.88712e-10, 8.88712e-12, 8.88712e-14, 8.88712e-16,
                       8.88712e-18, 8.88712e-20, 2.22178e-10, 2.22178e-12,
                       2.22178e-14, 2.22178e-16, 2.22178e-18, 2.22178e-20};
// Entry 6 continues the half-day series upwards; nothing reads it.
const double GL[12] = {6.77589e-2, 6.77589e-4, 6.77589e-6, 6.77589e-8, 6.77589e-10, 6.77589e-12,
                       1.69397e-2, 1.69397e-4, 1.69397e-6, 1.69397e-8, 1.69397e-10, 1.69397e-12};

int sysUnits = UNITS_PLANETARY;
int massClass = 1;
double G = 8.88712e-10; // GP[0]
double cv = 100.0;
double cnv = LOAD_CNV;
double cnvs = LOAD_CNV / SECONDS_PER_DAY;
double cnvmass = LOAD_CNVMASS;
double c = 299792.458;

namespace {
// The star cluster's G is computed for 10^4 years while its speeds use 3.156e13 s;
// the lunar G for 3.78e8 m while its distances use 3.844e8 m.
const UnitSystem UNIT_SYSTEMS[4] = {
    {UNITS_USER, "User", USER_G, 1.0, 1.0, 1.0, 3, "user"},
    {UNITS_STAR_CLUSTER, "Star Cluster", 8.91338e-7, 3.156e13, 3.084e16, 3.978e30, 0, "stellar"},
    {UNITS_PLANETARY, "Planetary", 8.88712e-10, 86400.0, 1.496e11, 5.976e24, 1, "planetary"},
    {UNITS_LUNAR, "Lunar", 6.77589e-8, 864.0, 3.844e8, 7.349e22, 2, "satellite"},
};
} // namespace

const UnitSystem* FindUnitSystem(int code) {
    if (code < 0 || code > 3)
        return nullptr;
    return &UNIT_SYSTEMS[code];
}

const char* UnitSystemName(int code) {
    const UnitSystem* u = FindUnitSystem(code);
    return u ? u->name : "unknown";
}

bool SelectUnitSystem(int code) {
    const UnitSystem* u = FindUnitSystem(code);
    if (!u)
        return false;
    G = u->g;
    sysUnits = u->code;
    massClass = u->massClass;
    return true;
}

void ApplyDerivedUnits(double metresPerUnit, double secondsPerUnit, double kgPerUnit) {
    cnv = metresPerUnit / 1000.0;
    cnvs = cnv / secondsPerUnit;
    cnvmass = kgPerUnit;
}

void ApplyStartupPlanetaryUnits() {
    sysUnits = UNITS_PLANETARY;
    cnv = 1.496e8;
    cnvs = cnv / SECONDS_PER_DAY;
    cnvmass = 5.976e24;
    cv = 100.0;
}

void ResetUnitsToLoadValues() {
    sysUnits = UNITS_PLANETARY;
    massClass = 1;
    G = GP[0];
    cv = 100.0;
    cnv = LOAD_CNV;
    cnvs = LOAD_CNV / SECONDS_PER_DAY;
    cnvmass = LOAD_CNVMASS;
    c = 299792.458;
}
