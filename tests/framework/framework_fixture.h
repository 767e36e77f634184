// Helpers for the framework tests: a window object brought up to a live window, and pixels.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/jex_winobject.h"
#include "platform/api.h"
#include "platform/testing.h"

// A window object made with the derived-class constructor form, as the program does.
class TestWindow : public Jex_WinObject {
  public:
    explicit TestWindow(const char* className = "FrameworkTestWindow")
        : Jex_WinObject("Framework test", "", className) {
        ModlPtr = this;
        hInstance = GetModuleHandleA(nullptr);
    }
    // The start-up steps of Run up to a live window, without the loop.
    bool Start() {
        InitApplication();
        GetSysParamInfo();
        InitInstance();
        InitMainWindow();
        return hWnd != nullptr;
    }
};

// Resets the platform and the framework's values after each test, so that windows, timers,
// posts and the window object do not leak across and each test starts at the values at load.
class FrameworkTest : public ::testing::Test {
  protected:
    void TearDown() override {
        TestResetPlatform();
        ResetFrameworkToLoadValues();
    }
};

// A memory DC with a width x height bitmap; freed at the end.
class MemoryCanvas {
  public:
    MemoryCanvas(int width, int height) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, width, height);
        first = SelectObject(dc, bitmap);
    }
    ~MemoryCanvas() {
        SelectObject(dc, first);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;

    COLORREF At(int x, int y) const { return TestGetPixel(dc, x, y); }

    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ first = nullptr;
};

inline HBITMAP LoadResourceBitmap(int number) {
    return static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(number),
                                           IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
}
