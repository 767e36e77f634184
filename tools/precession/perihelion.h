// Mercury's perihelion turned by the Sun's relativistic term: the Sun and Mercury alone,
// integrated with classical fourth-order Runge-Kutta at a small fixed step, or through the
// program's own passes, with and without the term, the perihelion's direction taken at every
// passage.
#pragma once

// One run: where the perihelion pointed at the first and the last passage.
struct PerihelionPassages {
    int passages = 0;        // perihelion passages seen after the start
    double firstDay = 0.0;   // days from the start to the first passage
    double lastDay = 0.0;    // and to the last
    double turned = 0.0;     // radians the perihelion turned from the first to the last
    double periodDays = 0.0; // mean time between passages
};

// Integrates the two bodies for `days` days with steps of `step` days, starting at
// perihelion (Mercury's mean a and e, the ephemeris' masses), with the relativistic term of
// core/relativity.h or without.
PerihelionPassages MeasurePerihelion(double days, double step, bool relativity);

// The same two bodies as a system of the program (a star and a planet in its planetary
// units, one day a pass), run for `passes` passes of MassList::UpdateAll, as gravity-batch
// runs them, with `method` and the relativistic term (`relativity`) on or off. The units are
// the program's load values afterwards; the method and relativity in force are put back.
PerihelionPassages MeasurePerihelionInPasses(long passes, int method, bool relativity);

// What the term adds to the perihelion's turn.
struct RelativisticAdvance {
    double arcsecPerOrbit = 0.0;
    double arcsecPerCentury = 0.0;    // per Julian century, 36525 days
    int orbits = 0;                   // passages measured in each run
    double periodDays = 0.0;          // Mercury's anomalistic period in the run with the term
    double newtonianPerCentury = 0.0; // arcsec per century the run without the term turned:
                                      // the integrator's own error, and the other body's pull
};

// The two runs over `days` days, and the turn of the one with the term less that of the one
// without, as a rate.
RelativisticAdvance MeasureRelativisticAdvance(double days, double step);
// The same through the program's passes (MeasurePerihelionInPasses).
RelativisticAdvance MeasureRelativisticAdvanceInPasses(long passes, int method);
