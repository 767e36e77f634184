// JexMemDC: a memory context that puts back the bitmap it displaced before it goes; the
// picture transfers made through one.
#include "framework/jex_memdc.h"

JexMemDC::JexMemDC(HWND window, HDC reference) : hWnd(window), hDC(CreateCompatibleDC(reference)) {}

JexMemDC::~JexMemDC() {
    if (hOrgBitmap)
        SelectObject(hDC, hOrgBitmap);
    if (hDC)
        DeleteDC(hDC);
}

void JexMemDC::SaveOrgBM(HBITMAP bitmap) {
    if (!bitmap)
        return;
    hOrgBitmap = static_cast<HBITMAP>(SelectObject(hDC, bitmap));
}

void BlitPicture(HDC target, int x, int y, int width, int height, HBITMAP picture, int sx, int sy) {
    if (!picture)
        return;
    JexMemDC scratch(nullptr, target);
    scratch.SaveOrgBM(picture);
    BitBlt(target, x, y, width, height, scratch.hDC, sx, sy, SRCCOPY);
}
