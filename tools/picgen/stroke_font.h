// A small stroke font: the letters the pictures write, as polylines.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"

// The strokes of `text` with its baseline at (x, y) and capital height `size` pixels
// (y grows downwards on the canvas). Unknown characters are left out. `advance` receives
// the width of the text.
std::vector<std::vector<Pt>> TextStrokes(const std::string& text, float x, float y, float size,
                                         float* advance = nullptr);
