// The names of bodies in the frame: each named body's name beside its glyph in the scene, and
// the selected body's name as the title of its data page.
#pragma once

#include "platform/api_types.h"

class JexMemDC;
class Mass;
class MassList;

inline constexpr int NAME_GAP = 3; // px between a glyph's right edge and its name

// The scene's area of the frame: left of its right frame line (hMargin + 5) and above its
// bottom one (vMargin + 5).
RECT SceneArea();

// The data panel's area: right of its left border (hMargin + 7), left of its right border,
// above its bottom (DataPanelBottom).
RECT DataPanelArea();

// Draws the name of every named body whose glyph this frame draws (in the frame's camera, as
// PlaceGlyph places it) right of the glyph, centred on it in height, in the label font and the
// foreground colour on a transparent background, cut at the scene's edges (SceneArea). The
// heavier bodies' names come first, and a name that would overlap one already drawn is left
// out, so that names never run into one another (the Moon's shows once the view is close
// enough to tell it from the Earth's). The DC's font and colours are put back.
void DrawBodyNames(MassList& list, JexMemDC& frame);

// The frame y of the title line of the data page shown (pageBase): a line's spacing below the
// lowest data line the page's bodies take.
int DataPageTitleTop(MassList& list);

// The name of body, when it has one, as the title of the data page shown: at DataPageTitleTop,
// where the data lines start, in the label font and the foreground colour, cut at the data
// panel's edges. Draws nothing for an unnamed body or one on another page.
void DrawDataPageTitle(MassList& list, const Mass& body, JexMemDC& frame);
