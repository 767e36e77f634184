// Kepler's third law read off a system: for every body whose orbit is reckoned about the
// most massive star, the size of its orbit, its period, a^3 / T^2 and the G M of the star
// that the two give.
#pragma once

#include <cstddef>
#include <vector>

#include "core/body_states.h"

struct KeplerLawRow {
    size_t body = 0;       // index into the system
    double a = 0.0;        // su, semi-major axis
    double period = 0.0;   // time units
    double a3OverT2 = 0.0; // su^3 per time unit^2
    double gmTotal = 0.0;  // su^3 per time unit^2: 4 pi^2 a^3 / T^2, which is G (M + m)
    double gm = 0.0;       // su^3 per time unit^2: gmTotal - G m, the G M of the star
};

// The row of a body of mass m (system units) whose orbit has semi-major axis a and period
// (the one from its elements, or one measured by OrbitClock), with the constant g.
KeplerLawRow KeplerLawRowOf(size_t body, double a, double period, double m, double g);

struct KeplerLawTable {
    long star = -1;  // index of the most massive star; -1 when the system has no star
    double gm = 0.0; // su^3 per time unit^2: g times the star's mass, what each row's gm gives
    std::vector<KeplerLawRow> rows; // in index order: each body whose reference is the star
                                    // alone (core/orbit_reference.h) on a bound orbit
};

// The table of the system (its kinds needed to find the star) with the periods from the
// elements. Finds each body's reference, the system's accelerations found once: O(N^2).
KeplerLawTable KeplerLaw(const BodyStates& s, double g);
