// Scene drawing helpers beside MassList::SortByZ and MassList::DrawAll (defined in scene.cpp).
#pragma once

inline constexpr int SCENE_LABEL_CHARS = 100; // buffer of one scale label

// Pens, brush and colour of the panels and axes (indices into pen, brush and shade).
inline constexpr int PANEL_PEN = 51;
inline constexpr int PANEL_BRUSH = 54;
inline constexpr int PANEL_COLOUR = 33;

// The zoom ratio "<%2d :%2d>": trunc(1 / scale) and 1 below scale 1, 1 and trunc(scale)
// from scale 1 up. Returns the length written.
int ZoomRatioText(float scale, char (&text)[SCENE_LABEL_CHARS]);
