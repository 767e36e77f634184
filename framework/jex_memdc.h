// A memory device context made for a window, remembering the bitmap it displaced, and the
// block transfer of a picture through such a context.
#pragma once

#include "platform/api.h"

// Owns the memory context; never owns the bitmap selected into it.
class JexMemDC {
  public:
    // Makes hDC compatible with `reference`; hOrgBitmap stays null until SaveOrgBM.
    JexMemDC(HWND hWnd, HDC reference);
    // Puts the displaced bitmap back (when one was saved), then deletes the context.
    virtual ~JexMemDC();

    // Selects `bitmap` into hDC and keeps what it displaced; a null bitmap changes nothing.
    virtual void SaveOrgBM(HBITMAP bitmap);

    JexMemDC(const JexMemDC&) = delete;
    JexMemDC& operator=(const JexMemDC&) = delete;

    HWND hWnd = nullptr;          // window the context was made for
    HDC hDC = nullptr;            // the memory context; owned
    HBITMAP hOrgBitmap = nullptr; // bitmap held before SaveOrgBM; not owned
};

// Copies `picture` from (sx, sy) onto `target` at (x, y), width x height px, through a scratch
// memory context that puts back what the picture displaced; nothing without a picture.
void BlitPicture(HDC target, int x, int y, int width, int height, HBITMAP picture, int sx = 0,
                 int sy = 0);
