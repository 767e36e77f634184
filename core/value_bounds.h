// The largest magnitudes the dialogs take for a body and for G. They lie beyond any physical
// system (the observable universe holds about 1.5e53 kg within about 4.4e26 m) and keep every
// square and product a pass, a merge or a readout forms of them finite with hundreds of
// orders of magnitude to spare: separations below 2e30 square to below 1.2e61; masses below
// 1e60 (1.44e63 when 1440 bodies merge into one) give G * m below 3e62 and G * m * m below
// 5e125; speeds of at most c (below 3e8 in any unit system) give m * v * v below 2e80.
#pragma once

#include "core/units.h"

inline constexpr double MAX_BODY_MASS = 1e60; // system mass units
// System mass units: the most the bodies of a system read from a file hold together, a
// hundred thousand bodies (as many as gravity-batch opens) at the mass maker's largest mass.
// Merges keep the total, so a system within it stays within it and can be saved and opened
// again however its bodies merge.
inline constexpr double MAX_SYSTEM_MASS = 1e65;
inline constexpr double MAX_COORDINATE = 1e30; // system distance units, each coordinate
// km, a collision radius: beyond any body (the observable universe spans about 4.4e23 km),
// and a sum of two radii or its ratio to any unit system's km per distance unit stays finite.
inline constexpr double MAX_BODY_RADIUS = 1e30;
// System units: the G field's own bound when it is left, so OK takes no larger G; the
// largest G of the unit systems is 8.9e-7.
inline constexpr double MAX_G = 0.2;

// The largest velocity component, system units: the speed of light, c / cnvs.
inline double MaxSpeedComponent() {
    return c / cnvs;
}
