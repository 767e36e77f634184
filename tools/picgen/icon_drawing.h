// The program's icon at any size: the drawing of resources 197 and 198, scaled.
#pragma once

#include "canvas.h"

// A yellow star with an orbit and a blue planet on a dark ground, `size` x `size` pixels.
// At 32 and 16 it is pixel for pixel the class icon and the small icon of the resources.
Canvas GravityIcon(int size);
