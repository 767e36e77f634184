// Fixture of the view tests: the offscreen application, the drawing objects made once,
// the 1366 x 728 start-up layout, and a frame context whose pixels the tests read.
#pragma once

#include <gtest/gtest.h>

#include "core/mass.h"
#include "core/mass_list.h"
#include "core/system_state.h"
#include "core/units.h"
#include "framework/jex_memdc.h"
#include "platform/api.h"
#include "platform/testing.h"
#include "view/colours.h"
#include "view/geometry.h"
#include "view/glyphs.h"
#include "view/pens.h"
#include "view/projection.h"

inline constexpr int FRAME_WIDTH = 1366;    // px, the work area's width
inline constexpr int FRAME_HEIGHT = 698;    // px, the work area's height less the tool bar
inline constexpr int BAR_HEIGHT = 30;       // px
inline constexpr COLORREF CLEAR = 0x000000; // colour the frame starts with; no body uses it

// A frame context holding a FRAME_WIDTH x FRAME_HEIGHT bitmap cleared to CLEAR.
class Frame {
  public:
    Frame() : mem(nullptr, nullptr) {
        bitmap = CreateCompatibleBitmap(mem.hDC, FRAME_WIDTH, FRAME_HEIGHT);
        mem.SaveOrgBM(bitmap);
        Clear(CLEAR);
    }
    ~Frame() {
        SelectObject(mem.hDC, mem.hOrgBitmap);
        mem.hOrgBitmap = nullptr;
        DeleteObject(bitmap);
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    void Clear(COLORREF colour) {
        HBRUSH fill = CreateSolidBrush(colour);
        HGDIOBJ oldBrush = SelectObject(mem.hDC, fill);
        HGDIOBJ oldPen = SelectObject(mem.hDC, GetStockObject(NULL_PEN));
        Rectangle(mem.hDC, 0, 0, FRAME_WIDTH + 1, FRAME_HEIGHT + 1);
        SelectObject(mem.hDC, oldPen);
        SelectObject(mem.hDC, oldBrush);
        DeleteObject(fill);
    }
    COLORREF At(int x, int y) const { return TestGetPixel(mem.hDC, x, y); }
    // Pixels of `colour` in [x0, x1) x [y0, y1).
    int Count(COLORREF colour, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += At(x, y) == colour;
        return n;
    }
    // Pixels that differ from CLEAR in [x0, x1) x [y0, y1).
    int Painted(int x0, int y0, int x1, int y1) const {
        return (x1 - x0) * (y1 - y0) - Count(CLEAR, x0, y0, x1, y1);
    }

    JexMemDC mem;
    HBITMAP bitmap = nullptr;
};

class ViewTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartOffscreenApplication());
        static bool made = false;
        if (!made) {
            InitSinCosTables();
            SetRunTimeColours();
            CreatePensAndBrushes();
            InstallMassPainters();
            made = true;
        }
    }
    void SetUp() override {
        LayoutStartup(1366, 728, 10, 10, BAR_HEIGHT); // hMargin 950, vMargin 580, centre (470, 285)
        ResetUnitsToLoadValues();
        ApplyStartupPlanetaryUnits(); // cv 100
        ResetSystemStateToLoadValues();
        TestClearMessageBoxLog();
    }
    void TearDown() override {
        ResetUnitsToLoadValues();
        ResetSystemStateToLoadValues();
        ResetGeometryToLoadValues();
    }
};
