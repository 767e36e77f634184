// Whatever the coordinates, shapes, lines and blits change only pixels inside their own box.
#include <algorithm>
#include <climits>
#include <random>

#include "tests/platform/gdi_fixture.h"

namespace {

constexpr COLORREF kBack = RGB(0, 0, 0);
constexpr int kW = 24, kH = 16;

// Coordinates around the bitmap, with now and then an extreme one.
int Coordinate(std::mt19937& rng, int size) {
    static const int extremes[] = {INT_MIN, INT_MIN + 1, -100000, 100000, INT_MAX - 1, INT_MAX};
    if (rng() % 8 == 0)
        return extremes[rng() % 6];
    return static_cast<int>(rng() % (3 * size)) - size;
}

// Every changed pixel lies in [x0, x1) x [y0, y1) (64-bit bounds).
bool ChangesWithin(const Canvas& c, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (c.At(x, y) != kBack && (x < x0 || x >= x1 || y < y0 || y >= y1))
                return false;
    return true;
}

class GdiBounds : public GdiTest {
  protected:
    void SetUp() override {
        SelectObject(canvas.dc, pen);
        SelectObject(canvas.dc, brush);
    }
    void TearDown() override {
        SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
        SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
        DeleteObject(pen);
        DeleteObject(brush);
    }
    void Clear() { BitBlt(canvas.dc, 0, 0, kW, kH, nullptr, 0, 0, BLACKNESS); }
    // Counts the cases that drew something, so that the bounds are not checked on nothing.
    void Tally() { drew += canvas.Count(kBack, 0, 0, kW, kH) < kW * kH; }
    int drew = 0;
    Canvas canvas{kW, kH, kBack};
    HPEN pen = CreatePen(PS_SOLID, 0, RGB(255, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    std::mt19937 rng{20251222};
};

TEST_F(GdiBounds, EllipsesAndRectanglesStayInTheirBoxes) {
    for (int i = 0; i < 400; ++i) {
        const int l = Coordinate(rng, kW), t = Coordinate(rng, kH), r = Coordinate(rng, kW),
                  b = Coordinate(rng, kH);
        const int64_t x0 = std::min(l, r), x1 = std::max(l, r), y0 = std::min(t, b),
                      y1 = std::max(t, b);
        Clear();
        ASSERT_TRUE(Ellipse(canvas.dc, l, t, r, b));
        ASSERT_TRUE(ChangesWithin(canvas, x0, y0, x1, y1))
            << "ellipse " << l << " " << t << " " << r << " " << b;
        Tally();
        Clear();
        ASSERT_TRUE(Rectangle(canvas.dc, l, t, r, b));
        ASSERT_TRUE(ChangesWithin(canvas, x0, y0, x1, y1))
            << "rectangle " << l << " " << t << " " << r << " " << b;
    }
    EXPECT_GT(drew, 100);
}

TEST_F(GdiBounds, LinesStayBetweenTheirEndsAndSkipTheLast) {
    for (int i = 0; i < 400; ++i) {
        const int x0 = Coordinate(rng, kW), y0 = Coordinate(rng, kH), x1 = Coordinate(rng, kW),
                  y1 = Coordinate(rng, kH);
        Clear();
        MoveToEx(canvas.dc, x0, y0, nullptr);
        ASSERT_TRUE(LineTo(canvas.dc, x1, y1));
        ASSERT_TRUE(ChangesWithin(canvas, std::min(x0, x1), std::min(y0, y1),
                                  static_cast<int64_t>(std::max(x0, x1)) + 1,
                                  static_cast<int64_t>(std::max(y0, y1)) + 1))
            << x0 << " " << y0 << " " << x1 << " " << y1;
        if (x1 >= 0 && x1 < kW && y1 >= 0 && y1 < kH) {
            ASSERT_EQ(canvas.At(x1, y1), kBack);
        }
        Tally();
    }
    EXPECT_GT(drew, 100);
}

TEST_F(GdiBounds, BlitsAndStretchesStayInTheDestinationRectangle) {
    Canvas source(kW, kH, RGB(9, 9, 9));
    for (int i = 0; i < 400; ++i) {
        const int x = Coordinate(rng, kW), y = Coordinate(rng, kH);
        const int w = static_cast<int>(rng() % (2 * kW)), h = static_cast<int>(rng() % (2 * kH));
        const int sx = static_cast<int>(rng() % kW) - kW / 4,
                  sy = static_cast<int>(rng() % kH) - kH / 4;
        const int sw = 1 + static_cast<int>(rng() % (2 * kW)),
                  sh = 1 + static_cast<int>(rng() % (2 * kH));
        Clear();
        ASSERT_TRUE(BitBlt(canvas.dc, x, y, w, h, source.dc, sx, sy, SRCCOPY));
        ASSERT_TRUE(
            ChangesWithin(canvas, x, y, static_cast<int64_t>(x) + w, static_cast<int64_t>(y) + h));
        Tally();
        Clear();
        ASSERT_TRUE(StretchBlt(canvas.dc, x, y, w, h, source.dc, sx, sy, sw, sh, SRCCOPY));
        ASSERT_TRUE(
            ChangesWithin(canvas, x, y, static_cast<int64_t>(x) + w, static_cast<int64_t>(y) + h));
        Tally();
    }
    EXPECT_GT(drew, 100);
}

} // namespace
