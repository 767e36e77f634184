// The passes of Leapfrog and RK4 in their literal form. A pass first takes the
// collision walk of the design's step (removals, collision decisions, merges),
// then advances every surviving body at once from the accelerations of the whole
// system, and then moves the bodies. The fast form (core/staged_fast.h) gives the
// same results bit for bit.
#pragma once

#include "core/vectors.h"

class Mass;
class MassList;

// One whole pass of list with method m (METHOD_LEAPFROG or METHOD_RK4): the
// collision walk, the method's stages, the move, and the pass counted.
//
// The bodies that pull and are pulled are the survivors: every body that is not a
// text line and not condemned. A body condemned in this pass has passed its mass
// and momentum on to its absorber, so it no longer pulls; it stays in the list,
// unmoved, until the next pass removes it.
void StagedPassLiteral(MassList& list, int m);

// Sets every survivor's stage.ax, ay, az to the attraction of the other
// survivors, in list order, with every body at its position `at` (pos or nextPos).
// Per ordered pair (b pulled by o): d = |o - b|; no pull when the radii's sum (km)
// exceeds cnv * d, or when d is 0; else a += (G * o.mass) / (d * d * d) * (o - b).
void StageAccelerations(MassList& list, JexPoint Mass::*at);
