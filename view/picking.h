// Which body a click on the scene falls on, by the glyphs of the frame's camera.
#pragma once

#include <cstdint>

class Mass;
class MassList;

// Pixels around a glyph that still count as a click on it, for glyphs smaller than this.
inline constexpr int PICK_SLOP = 4;

// The body whose glyph holds the frame point (x, y): of glyphs that overlap there, the one
// drawn last (the nearest to the viewer, painted over the others); when no glyph holds the
// point, the nearest glyph centre within PICK_SLOP pixels. Null for empty space. Projects the
// bodies (their viewPos and drawSize are rewritten), with the camera as it stands.
Mass* PickBody(MassList& list, int x, int y);

// The body of the list with this id that the totals count (not a text line, not condemned),
// or null.
Mass* FindBody(MassList& list, int32_t id);
