// A small fixture for the GDI tests: the offscreen application and a memory DC with a bitmap.
#pragma once

#include <gtest/gtest.h>

#include "platform/api.h"
#include "platform/testing.h"

// A memory DC holding a width x height bitmap filled with one colour; freed at the end. With a
// scale, the bitmap holds that many device pixels per logical pixel along each axis.
class Canvas {
  public:
    Canvas(int width, int height, COLORREF fill = RGB(0, 0, 0), int scale = 1) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = scale == 1 ? CreateCompatibleBitmap(dc, width, height)
                            : TestCreateScaledBitmap(width, height, scale);
        first = SelectObject(dc, bitmap);
        HBRUSH brush = CreateSolidBrush(fill);
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
        Rectangle(dc, 0, 0, width, height);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(brush);
    }
    ~Canvas() {
        SelectObject(dc, first);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    COLORREF At(int x, int y) const { return TestGetPixel(dc, x, y); }
    // Pixels of one colour in [x0, x1) x [y0, y1).
    int Count(COLORREF color, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += At(x, y) == color;
        return n;
    }

    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ first = nullptr; // the 1 x 1 bitmap the DC started with
};

class GdiTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartOffscreenApplication()); }
};
