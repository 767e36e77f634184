// Painting: invalidation, WM_PAINT and WM_ERASEBKGND, BeginPaint and EndPaint.
#include <algorithm>

#include "platform/user/user_internal.h"

BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL erase) {
    PlatWindow* w = LiveWindow(hwnd);
    if (!w)
        return FALSE;
    InvalidateWindow(w, erase != FALSE);
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    PlatWindow* w = LiveWindow(hwnd);
    if (!w)
        return FALSE;
    if (w->paintPending) {
        MSG msg{};
        msg.hwnd = hwnd;
        msg.message = WM_PAINT;
        DispatchMessageA(&msg);
    }
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    PlatWindow* w = LiveWindow(hwnd);
    if (!w || !ps || !w->client)
        return nullptr;
    *ps = PAINTSTRUCT{};
    bool erase = w->erasePending;
    w->paintPending = false;
    w->erasePending = false;
    HDC dc = NewWindowDC(hwnd, true);
    if (!dc)
        return nullptr;
    // The window may paint its own background (returning nonzero); otherwise fErase tells
    // the painter the background still needs it.
    if (erase)
        ps->fErase =
            SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    if (!LiveWindow(hwnd) || !Lookup<PlatDC>(dc))
        return nullptr;
    ps->hdc = dc;
    const QSize size = LogicalSize(w->backing);
    ps->rcPaint = RECT{0, 0, size.width(), size.height()};
    return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    if (!ps)
        return FALSE;
    PlatDC* dc = Lookup<PlatDC>(ps->hdc);
    if (!dc || !dc->paintDC)
        return FALSE;
    HWND owner = dc->window;
    if (hwnd && owner && owner != hwnd)
        return FALSE;
    FreeDC(dc);
    if (owner)
        WindowSurfaceChanged(owner);
    return TRUE;
}
