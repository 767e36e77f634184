// The icon drawing, in units of a 32-pixel grid so that every size keeps its proportions.
#include "icon_drawing.h"

#include <algorithm>

Canvas GravityIcon(int size) {
    Canvas c(size, size, {0.02f, 0.03f, 0.10f});
    float s = size / 32.0f, m = size / 2.0f;
    c.Strokes({EllipsePath(m, m, 13 * s, 6 * s, -0.45f, 72)}, std::max(1.0f, 1.4f * s),
              {0.35f, 0.55f, 0.95f});
    c.Glow(m, m, 4 * s, {1.0f, 0.7f, 0.2f});
    c.Disc(m, m, 4.5f * s, {1.0f, 0.9f, 0.45f});
    c.Disc(m + 11.5f * s, m - 5 * s, 2.6f * s, {0.3f, 0.6f, 1.0f});
    return c;
}
