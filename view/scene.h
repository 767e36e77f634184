// Scene drawing helpers beside MassList::SortByZ and MassList::DrawAll (defined in scene.cpp).
#pragma once

#include "platform/api.h"

class JexMemDC;
class Mass;
class MassList;

inline constexpr int SCENE_LABEL_CHARS = 100; // buffer of one scale label

// Pens, brush and colour of the panels and axes (indices into pen, brush and shade).
inline constexpr int PANEL_PEN = 51;
inline constexpr int PANEL_BRUSH = 54;
inline constexpr int PANEL_COLOUR = 33;

// The zoom ratio "<%2d :%2d>": trunc(1 / scale) and 1 below scale 1, 1 and trunc(scale)
// from scale 1 up. Returns the length written.
int ZoomRatioText(float scale, char (&text)[SCENE_LABEL_CHARS]);

// The font of the scale labels and the text lines: the stock variable-pitch font two units
// smaller. Null when it cannot be made; the caller deletes it.
HFONT MakeLabelFont();

// True when a body's model position lies outside the pixel range the view handles
// (MIN_SHIFT .. MAX_SHIFT times 1 / cv on any axis), whatever the scale and pan: the scene
// draws no glyph for it.
bool TooFarOut(const Mass& m);

// A memory DC with the label font selected: texts measured as the frame draws them.
class LabelMeasure {
  public:
    LabelMeasure();
    ~LabelMeasure();
    LabelMeasure(const LabelMeasure&) = delete;
    LabelMeasure& operator=(const LabelMeasure&) = delete;
    HDC Dc() const { return dc; }
    int Width(const char* text) const; // px; 0 for null or when nothing can be measured

  private:
    HDC dc = nullptr;
    HFONT font = nullptr;
    HGDIOBJ previous = nullptr;
};

// The "paused" badge in the scene's bottom right corner, in the label font on a small panel:
// its place in the frame (empty when the font cannot be measured), and the badge drawn on `dc`
// whose rows show the frame from `top` down (the window below its tool bar); the DC's objects
// and colours are put back.
RECT PausedBadgePlace();
void DrawPausedBadge(HDC dc, int top);

// What a frame lays into the scene beside the bodies, at three depths of
// MassList::DrawAll(frame, layers); the camera request of the frame has been carried out
// before the first. Nothing is called while the list reports an error.
class SceneLayers {
  public:
    virtual ~SceneLayers() = default;
    // After the camera request and the depth sort, before the first glyph.
    virtual void BehindGlyphs(MassList& list, JexMemDC& frame) = 0;
    // After the last glyph, before the panels, axes and labels.
    virtual void OverGlyphs(MassList& list, JexMemDC& frame) = 0;
    // After the data lines and the text lines, with the label font still selected.
    virtual void OverDataLines(MassList& list, JexMemDC& frame) = 0;
};
