// framework_demo: a window object that paints itself with the framework's defaults.
#include <cstdio>

#include "framework/jex_winobject.h"
#include "platform/api.h"
#include "resources/gravity_resources.h"

namespace {

class DemoWindow : public Jex_WinObject {
  public:
    DemoWindow(HINSTANCE instance, const char* commandLine)
        : Jex_WinObject(instance, nullptr, commandLine, SW_SHOWNORMAL) {
        menuId = GRAVITY_MENU;
        accelId = GRAVITY_ACCELERATORS;
    }
    void InitInstance() override {
        windowX = workArea.left + 40;
        windowY = workArea.top + 40;
        windowWidth = 900;
        windowHeight = 620;
    }
    // The base creates the window minimized; show it and paint it once.
    void InitSpecial() override {
        ShowWindow(hWnd, SW_SHOWNORMAL);
        InvalidateRect(hWnd, nullptr, FALSE);
    }
    // Exit leaves; every other command shows its number on the status line.
    void MenuCommand(UINT, WPARAM w, LPARAM) override {
        if (LOWORD(w) == 755) {
            DestroyWindow(hWnd);
            return;
        }
        char text[64];
        std::snprintf(text, sizeof text, "command %u", unsigned(LOWORD(w)));
        SetStatus("framework demo", text, sysInfoText ? sysInfoText : "");
    }
};

} // namespace

int main(int argc, char** argv) {
    if (!PlatformInit(argc, argv)) {
        std::fprintf(stderr,
                     "framework_demo: no display (%s); run it in a desktop session or "
                     "under xvfb-run\n",
                     PlatformInitError());
        return -1;
    }
    RegisterGravityResources();
    DemoWindow window(GetModuleHandleA(nullptr), GetCommandLineA());
    return window.Run();
}
