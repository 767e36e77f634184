// The Plummer star cluster: N stars of one mass unit each in virial equilibrium, drawn from a
// seed by the sampling of Aarseth, Henon and Wielen (1974).
#pragma once

#include <cstdint>

#include "build/generated_system.h"

class SeededRandom;

// Passes of the cluster's Henon time unit, sqrt(R_v^3 / (G M)) for its virial radius R_v:
// a crossing time is 2 sqrt(2) of it, so a pass is short beside any orbit.
inline constexpr double PLUMMER_HENON_PASSES = 100.0;

// Fills `system` with a cluster of `count` stars of one mass unit (3.978e30 kg) each, whose
// virial radius is the one that makes its Henon time PLUMMER_HENON_PASSES passes (9.6 pc at
// 10^5 stars; it grows as count^(1/3), so every cluster has the same density and timescale),
// centred and at rest at the origin, the radius of the star kind. The profile is cut at
// 99.9% of the mass (38.7 scale lengths). The softening is the mean spacing of the stars
// within the half-mass radius r_h, r_h (8 pi / (3 N))^(1/3) (0.32 pc at any count), at most
// a tenth of the scale length; theta 0.5. The same count and seed give the same bits on
// every build. False, with the system emptied, for a count outside 2 .. 10^6.
bool BuildPlummerSphere(int count, uint64_t seed, GeneratedSystem& system);

// A radius drawn from the Plummer profile of scale length 1 (the mass within r is
// r^3 / (1 + r^2)^(3/2)), cut where that reaches `massCut` (below 1).
double PlummerRadius(SeededRandom& random, double massCut);

// The Plummer model's half-mass radius over its scale length, 1 / sqrt(2^(2/3) - 1).
double PlummerHalfMassRadius();
