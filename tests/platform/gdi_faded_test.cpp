// PolylineFaded: the trails' polyline laid over the picture with an opacity along its length.
#include <climits>

#include "gdi_fixture.h"

namespace {

using FadedPolyline = GdiTest;

TEST_F(FadedPolyline, EachSegmentIsLaidOverWhatIsDrawnWithItsOpacity) {
    Canvas c(100, 20, RGB(0, 0, 0));
    const POINT line[] = {{0, 10}, {50, 10}, {90, 10}};
    const BYTE rising[] = {0, 255, 255};
    ASSERT_TRUE(PolylineFaded(c.dc, line, rising, 3, RGB(200, 100, 40)));
    // The first segment at opacity 0 leaves the picture; the second is the colour itself.
    EXPECT_EQ(c.At(10, 10), RGB(0, 0, 0));
    EXPECT_EQ(c.At(60, 10), RGB(200, 100, 40));
    EXPECT_EQ(c.At(89, 10), RGB(200, 100, 40));
    EXPECT_EQ(c.At(90, 10), RGB(0, 0, 0));                 // the end point is left out
    EXPECT_EQ(c.Count(RGB(0, 0, 0), 0, 0, 100, 10), 1000); // nothing off the line

    // Half way over white: each channel half way between.
    Canvas w(40, 5, RGB(255, 255, 255));
    const POINT half[] = {{0, 2}, {30, 2}};
    const BYTE halves[] = {128, 128};
    ASSERT_TRUE(PolylineFaded(w.dc, half, halves, 2, RGB(0, 0, 0)));
    const COLORREF mid = w.At(15, 2);
    for (int channel : {GetRValue(mid), GetGValue(mid), GetBValue(mid)}) {
        EXPECT_GE(channel, 126);
        EXPECT_LE(channel, 128);
    }
}

TEST_F(FadedPolyline, JointsAreDrawnOnceAndFarPointsAreClipped) {
    Canvas c(50, 50, RGB(0, 0, 0));
    // A zigzag back over itself at half opacity: every pixel once, so all alike.
    const POINT zig[] = {{5, 5}, {25, 5}, {25, 25}, {5, 25}};
    const BYTE halves[] = {128, 128, 128, 128};
    ASSERT_TRUE(PolylineFaded(c.dc, zig, halves, 4, RGB(255, 255, 255)));
    EXPECT_EQ(c.At(25, 5), c.At(15, 5));
    EXPECT_EQ(c.At(25, 25), c.At(25, 15));
    // Coordinates at the ends of the int range cost nothing and draw only what is on the
    // bitmap.
    const POINT far[] = {{INT_MIN, 40}, {INT_MAX, 40}, {INT_MAX, INT_MIN}, {-5, -5}, {-5, 60}};
    const BYTE opaque[] = {255, 255, 255, 255, 255};
    ASSERT_TRUE(PolylineFaded(c.dc, far, opaque, 5, RGB(0, 255, 0)));
    EXPECT_EQ(c.At(0, 40), RGB(0, 255, 0));
    EXPECT_EQ(c.At(49, 40), RGB(0, 255, 0));
}

TEST_F(FadedPolyline, BadArgumentsAreRefused) {
    Canvas c(10, 10);
    const POINT p[] = {{0, 0}, {9, 9}};
    const BYTE a[] = {255, 255};
    EXPECT_FALSE(PolylineFaded(nullptr, p, a, 2, 0));
    EXPECT_FALSE(PolylineFaded(c.dc, nullptr, a, 2, 0));
    EXPECT_FALSE(PolylineFaded(c.dc, p, nullptr, 2, 0));
    EXPECT_FALSE(PolylineFaded(c.dc, p, a, -1, 0));
    EXPECT_TRUE(PolylineFaded(c.dc, p, a, 0, 0)); // nothing to draw
    EXPECT_TRUE(PolylineFaded(c.dc, p, a, 1, 0));
}

} // namespace
