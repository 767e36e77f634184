// The splash window: a borderless top-level window whose client area holds the picture.
#include "framework/splash_window.h"

#include "framework/jex_memdc.h"

namespace {

const char SPLASH_CLASS[] = "JexSplashWindow";
constexpr UINT_PTR SPLASH_TIMER = 1;
HWND splash = nullptr;

LRESULT SplashProc(HWND window, UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case WM_ERASEBKGND:
        return 1; // the client area already holds the picture
    case WM_DESTROY:
        if (window == splash)
            splash = nullptr;
        return 0;
    default:
        return DefWindowProcA(window, msg, w, l);
    }
}

void CloseOnTimer(HWND window, UINT, UINT_PTR, DWORD) {
    KillTimer(window, SPLASH_TIMER);
    DestroyWindow(window);
}

// Registering again is refused once the class exists; either way the class is there after.
void RegisterSplashClass(HINSTANCE instance) {
    WNDCLASSEX wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = SplashProc;
    wc.hInstance = instance;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = SPLASH_CLASS;
    RegisterClassExA(&wc);
}

} // namespace

void ShowSplashWindow(HINSTANCE instance, HBITMAP picture, int sx, int sy, int x, int y, int width,
                      int height, UINT lifetimeMs) {
    CloseSplashWindow();
    if (!picture)
        return;
    RegisterSplashClass(instance);
    splash = CreateWindowExA(0, SPLASH_CLASS, "", WS_POPUP, x, y, width, height, nullptr, nullptr,
                             instance, nullptr);
    if (!splash)
        return;
    HDC dc = GetDC(splash);
    BlitPicture(dc, 0, 0, width, height, picture, sx, sy);
    ReleaseDC(splash, dc);
    ShowWindow(splash, SW_SHOWNOACTIVATE);
    SetTimer(splash, SPLASH_TIMER, lifetimeMs, CloseOnTimer);
}

void CloseSplashWindow() {
    if (IsWindow(splash))
        DestroyWindow(splash);
    splash = nullptr;
}

HWND SplashWindow() {
    return IsWindow(splash) ? splash : nullptr;
}
