// A small panel of text lines in a corner of the scene, below its status strip: the classroom's
// readouts (the orbit panel, the convergence check) are drawn so, on the scene's panel colour.
#pragma once

#include <string>
#include <vector>

#include "platform/api.h"

enum class SceneCorner { TOP_LEFT, TOP_RIGHT };

// The lines drawn on `dc` in the font selected there, in a panel at `corner` of the scene
// (`below` px further down, to stack one panel under another); the panel's place in the frame,
// empty when there are no lines or they cannot be measured. The DC's objects and colours are put
// back.
RECT DrawTextPanel(HDC dc, const std::vector<std::string>& lines, SceneCorner corner,
                   int below = 0);
