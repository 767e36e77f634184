// Process-wide values shared by several layers that no drawing part owns: the
// body count of the current system, the data page, the two text lines and the
// view offsets; and the one reset of them, with the integrator index, to the values at load.
#pragma once

#include <cstdint>

class Message;

// Bodies created for the current system; each new body gets ++StarCount as its id.
extern int StarCount;
// First id of the data-line page shown: 1, 49, 97, ...
extern int pageBase;
// The status line and the hint line (owned by the body list they were added to).
extern Message* msgDisplay;
extern Message* msgStatus;
// View offsets: zeroed by MassList's constructor, changed by the scene drawing,
// read by the projection.
extern float LRCount; // px, horizontal pan; positive moves the picture right
extern float UDCount; // px, vertical pan; positive moves the picture up
extern float zCount;  // px, depth offset of the perspective factor

// Puts the values above, the integrator index `method` and Gauss-Radau's tolerance
// `gaussRadauEpsilon` (core/mass_list.h) back to the values at load: StarCount 0, pageBase 1, no
// text lines, the offsets 0, method Euler, GAUSS_RADAU_EPSILON. The text lines are only let go:
// the list that holds them deletes them.
void ResetSystemStateToLoadValues();
