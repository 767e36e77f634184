// JexMemDC: a memory context that puts back the bitmap it displaced before it goes.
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
