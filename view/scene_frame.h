// One frame of the scene composed in a frame bitmap, as the main window and the headless
// renderer both compose it.
#pragma once

#include "platform/api.h"

class JexMemDC;
class MassList;
class SceneLayers;

// The texts the frame's two text lines show (msgDisplay, msgStatus).
struct FrameTexts {
    const char* status; // the status line: FormatStatusText of view/status_line.h
    const char* hint;   // the hint line: the key help or a button's hint
};

// Composes one frame in `frame` for a client area `client` whose tool bar is `barHeight` px
// high: the client rectangle filled with backdrop from `barHeight` down, the two text lines
// given their texts and colours, the picture of `background` (null: none) copied `barHeight`
// rows down, then the scene with `layers` (null: none). The window shows the frame's rows
// from 0 down below its tool bar.
void ComposeScene(JexMemDC& frame, HDC background, MassList& list, const RECT& client,
                  int barHeight, const FrameTexts& texts, SceneLayers* layers);
