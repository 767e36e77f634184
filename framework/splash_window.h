// A short-lived borderless window that shows the splash picture where the screen would.
#pragma once

#include "platform/api.h"

// Shows `width` x `height` pixels of `picture` taken at (sx, sy) in a borderless window at
// screen position (x, y), for `lifetimeMs` milliseconds of the message loop. The picture is
// copied: the caller may delete it afterwards. Replaces a splash still showing.
void ShowSplashWindow(HINSTANCE instance, HBITMAP picture, int sx, int sy, int x, int y, int width,
                      int height, UINT lifetimeMs);
// Closes the splash window now, if it is still showing.
void CloseSplashWindow();
// The splash window while it shows, else null.
HWND SplashWindow();
