// The units the readouts name (the conservation line, the orbit panel, Kepler's law table,
// the energy plot): SI, and in planetary units the AU, the day and the year, which are the
// units in force there. Outside planetary units a readout shows a value in the system's units
// ("su" for the distance unit, "tu" for the time unit) beside its SI value, and says once what
// those are (SystemUnitsText).
#pragma once

#include <string>

#include "core/units.h" // SECONDS_PER_DAY

struct ReadoutUnits {
    bool planetary = false;      // planetary units: a distance unit is an AU, a time unit a day
    double metresPerUnit = 0.0;  // m per distance unit
    double secondsPerUnit = 0.0; // s per time unit
    double kgPerUnit = 0.0;      // kg per mass unit

    double Joules(double energy) const;            // from mass unit su^2 / tu^2
    double JoulesPerKg(double specific) const;     // from su^2 / tu^2
    double CubicMetresPerSecond2(double gm) const; // from su^3 / tu^2
};

// The units in force: sysUnits and the factors cnv, cnvs and cnvmass of core/units.h.
ReadoutUnits UnitsInForce();

inline constexpr double DAYS_PER_YEAR = 365.25; // the Julian year

// "1.000000 AU" in planetary units, "0.99713 su = 3.8330e+05 km" in the others; "∞" for an
// infinite length. `digits` significant figures of the system value.
std::string LengthText(const ReadoutUnits& u, double su, int digits = 6);
// A duration of `tu` time units: "365.256 d = 1.00001 yr" in planetary units, "2732.1 tu =
// 27.321 d" in the others (in s below a day); "—" for an infinite one (an orbit that never
// comes back).
std::string DurationText(const ReadoutUnits& u, double tu, int digits = 6);
// An energy of the system (mass unit su^2 / tu^2) in J: "-2.6494e+33 J".
std::string EnergyText(const ReadoutUnits& u, double energy);
// A specific energy (su^2 / tu^2): "-4.4346e+08 J/kg (-1.4798e-04 AU²/d²)", the second in the
// system's units ("su²/tu²" outside planetary units).
std::string SpecificEnergyText(const ReadoutUnits& u, double specific);
// A G M (su^3 / tu^2): "2.959122e-04 AU³/d² = 1.327124e+20 m³/s²" ("su³/tu²" outside planetary
// units).
std::string GmText(const ReadoutUnits& u, double gm);
// What su and tu are, for the readouts that show them: "su = 3.844e+05 km, tu = 864 s"; empty
// in planetary units, whose readouts name AU and days.
std::string SystemUnitsText(const ReadoutUnits& u);
