// The app's reset of its process-wide values to the values at load.
#include <gtest/gtest.h>

#include <string>

#include "app/settings_file.h"
#include "tests/app/app_window_fixture.h"

namespace {

// Read while the program loads, before any test runs: the values at load.
struct LoadValues {
    GravityWindow* window = GPtr;
    TIMERPROC timerProc = lpfnTimerProc;
    HBITMAP frame = aDCBitMap;
    HFONT fixed = hFixed;
    HPEN pen = orgPen;
    HBRUSH brush = orgBrush;
    HFONT font = oldFont;
    SettingsFile* settings = programSettings;
    std::string leftSystem = programLeftSystem;
};
const LoadValues AT_LOAD;

struct Field {
    const char* name;
    bool (*atLoad)();
};
const Field FIELDS[] = {
    {"GPtr", [] { return GPtr == AT_LOAD.window; }},
    {"lpfnTimerProc", [] { return lpfnTimerProc == AT_LOAD.timerProc; }},
    {"aDCBitMap", [] { return aDCBitMap == AT_LOAD.frame; }},
    {"hFixed", [] { return hFixed == AT_LOAD.fixed; }},
    {"orgPen", [] { return orgPen == AT_LOAD.pen; }},
    {"orgBrush", [] { return orgBrush == AT_LOAD.brush; }},
    {"oldFont", [] { return oldFont == AT_LOAD.font; }},
    {"programSettings", [] { return programSettings == AT_LOAD.settings; }},
    {"programLeftSystem", [] { return programLeftSystem == AT_LOAD.leftSystem; }},
};

TEST(AppLoadValues, ResetPutsEveryValueBackToItsValueAtLoad) {
    ASSERT_TRUE(StartOffscreenApplication());
    TestResetPlatform();
    {
        std::unique_ptr<GravityWindow> unstarted = MakeGravityWindow(); // the one main window
        SettingsFile none("");
        HDC screen = GetDC(nullptr);
        HBITMAP frame = CreateCompatibleBitmap(screen, 4, 4);
        ReleaseDC(nullptr, screen);
        lpfnTimerProc = &EvTimer;
        aDCBitMap = frame;
        hFixed = static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT));
        orgPen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
        orgBrush = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        oldFont = hFixed;
        programSettings = &none;
        programLeftSystem = "/kept/system.gravity";
        for (const Field& f : FIELDS)
            ASSERT_FALSE(f.atLoad()) << f.name << " kept its value at load";

        ResetAppToLoadValues();
        for (const Field& f : FIELDS)
            EXPECT_TRUE(f.atLoad()) << f.name << " is not back at its value at load";
        DeleteObject(frame);
    }
    TestResetPlatform();
}

} // namespace
