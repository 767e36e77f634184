// Drawing of the trails behind the glyphs: each body's last positions projected with the
// camera of the frame, fading from its colour at the body to nothing at the oldest end.
#pragma once

class JexMemDC;
class MassList;
class TrailStore;

// Draws every trail of `store` into the frame, with the camera of `list` (its scale and
// angles, the pan offsets). A point beyond the viewer's horizon (perspective factor <= 0)
// breaks its trail there.
void DrawTrails(const TrailStore& store, const MassList& list, JexMemDC& frame);
