// The body a body's orbit is reckoned about: the one about which its motion is the least
// disturbed by the rest of the system, and the picked body's orbit about it.
//
// The rule. Of the ORBIT_PULLERS bodies that pull body i hardest (largest G m_j / r_ij^2),
// the candidates are those of at least ORBIT_BINARY_RATIO times i's mass, and every pair of
// candidates whose lighter has at least ORBIT_BINARY_RATIO times the heavier's mass (a
// binary, taken as one body of both masses at their centre of mass). For a candidate c of
// mass M at R_c accelerated by A_c, the motion of i about it is the two-body acceleration
// K = -G (m + M) (r_i - R_c) / |r_i - R_c|^3 plus a disturbance
//   D = (a_i - A_c) - K,
// with a_i and A_c the accelerations the whole system gives i and c. The reference is the
// candidate of the smallest |D| / |K|, the first of them on a tie (in the pullers' order,
// each body before the binaries it is in); none when there is no candidate.
//
// Why not the hardest pull: the Sun pulls the Moon twice as hard as the Earth does, yet the
// Moon's motion about the Earth is disturbed by about 1 %, about the Sun by about 40 %. A
// Hill-sphere rule needs every body's own primary first. The pair candidates let a planet
// about a binary star, or a moon about a double planet, have the orbit it is seen to follow.
// The pullers bound the cost: O(N) to find them and O(N) for the acceleration of each of
// them and of i, 9 N pair terms in all.
#pragma once

#include <cstddef>
#include <vector>

#include "core/body_states.h"
#include "core/orbital_elements.h"

inline constexpr int ORBIT_PULLERS = 8;
inline constexpr double ORBIT_BINARY_RATIO = 0.1;

struct OrbitReference {
    long primary = -1;   // index of the body, or of the heavier of a binary (the first on a tie)
    long secondary = -1; // index of the binary's other body; -1 for a single body
    double mass = 0.0;   // system mass units, both bodies of a binary
    double pos[3] = {};  // su: the body's position, or the binary's centre of mass
    double vel[3] = {};  // su per time unit, likewise
    double disturbance = 0.0; // |D| / |K| of the rule: 0 for a pure two-body motion
};

// The reference of body `body` under the rule above, with the gravitational constant g.
// False when there is none: no body of the mass the rule asks is among the pullers (the most
// massive body of a system has none), body is out of range or its state is not finite.
// accelerations, when given, are those of every body (SystemAccelerations), for a caller
// that asks for many bodies; null: the few the rule needs are found here.
bool FindOrbitReference(const BodyStates& s, size_t body, double g, OrbitReference& reference,
                        const double* accelerations = nullptr);

// The accelerations the whole system gives each body (3 n values, su per time unit^2) with
// the constant g, into acc: O(N^2), once for a readout of every body's orbit.
void SystemAccelerations(const BodyStates& s, double g, std::vector<double>& acc);

// A body's orbit about its reference.
struct PickedOrbit {
    OrbitReference reference;
    OsculatingOrbit orbit; // with mu = g (m + M)
};

// The orbit of body `body` about its reference; false when it has none (FindOrbitReference)
// or the relative state gives no orbit (OrbitFromState).
bool OrbitOfBody(const BodyStates& s, size_t body, double g, PickedOrbit& picked,
                 const double* accelerations = nullptr);
