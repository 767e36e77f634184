// Block transfers: BitBlt and StretchBlt, clipped to both bitmaps.
#include "tests/platform/gdi_fixture.h"

namespace {

constexpr COLORREF kBack = RGB(0, 0, 0);

// A source whose every pixel tells where it came from: red = x, green = y.
COLORREF Marker(int x, int y) {
    return RGB(x, y, 200);
}

class GdiBlit : public GdiTest {
  protected:
    void SetUp() override {
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                SetPixel(source.dc, x, y, Marker(x, y));
    }
    Canvas source{10, 10};
    Canvas dest{20, 20, kBack};
};

TEST_F(GdiBlit, CopiesTheRectangleToTheDestinationPoint) {
    ASSERT_TRUE(BitBlt(dest.dc, 5, 6, 4, 3, source.dc, 2, 1, SRCCOPY));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(dest.At(5 + x, 6 + y), Marker(2 + x, 1 + y));
    EXPECT_EQ(dest.Count(kBack, 0, 0, 20, 20), 400 - 12);
}

TEST_F(GdiBlit, ClipsToTheSourceAndToTheDestination) {
    // Source starts left of and above its bitmap, and runs past its right and bottom edges.
    ASSERT_TRUE(BitBlt(dest.dc, 0, 0, 20, 20, source.dc, -3, -2, SRCCOPY));
    EXPECT_EQ(dest.At(3, 2), Marker(0, 0));
    EXPECT_EQ(dest.At(12, 11), Marker(9, 9));
    EXPECT_EQ(dest.At(2, 2), kBack);
    EXPECT_EQ(dest.At(13, 11), kBack);
    EXPECT_EQ(dest.Count(kBack, 0, 0, 20, 20), 400 - 100);
    // Destination partly off its bitmap on every side.
    Canvas small(6, 6, kBack);
    ASSERT_TRUE(BitBlt(small.dc, -2, -1, 10, 10, source.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(small.At(0, 0), Marker(2, 1));
    EXPECT_EQ(small.At(5, 5), Marker(7, 6));
}

TEST_F(GdiBlit, OverlappingCopyWithinOneBitmapMovesTheOriginal) {
    ASSERT_TRUE(BitBlt(source.dc, 2, 3, 8, 7, source.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(source.At(2, 3), Marker(0, 0));
    EXPECT_EQ(source.At(9, 9), Marker(7, 6));
    ASSERT_TRUE(BitBlt(source.dc, 0, 0, 8, 7, source.dc, 2, 3, SRCCOPY));
    EXPECT_EQ(source.At(0, 0), Marker(0, 0));
    EXPECT_EQ(source.At(7, 6), Marker(7, 6));
}

TEST_F(GdiBlit, StretchDoublesEachPixelAndClips) {
    ASSERT_TRUE(StretchBlt(dest.dc, 0, 0, 20, 20, source.dc, 0, 0, 10, 10, SRCCOPY));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(dest.At(x, y), Marker(x / 2, y / 2)) << x << "," << y;
    // Halving takes every second pixel; the part past the destination's edge is dropped.
    Canvas half(4, 4, kBack);
    ASSERT_TRUE(StretchBlt(half.dc, -1, 0, 5, 5, source.dc, 0, 0, 10, 10, SRCCOPY));
    EXPECT_EQ(half.At(0, 0), Marker(3, 1));
    EXPECT_EQ(half.At(3, 3), Marker(9, 7));
}

TEST_F(GdiBlit, BadHandlesAndOperationsAreRefused) {
    EXPECT_FALSE(BitBlt(nullptr, 0, 0, 5, 5, source.dc, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(dest.dc, 0, 0, 5, 5, nullptr, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(dest.dc, 0, 0, 5, 5, source.dc, 0, 0, 0x00EE0086));
    EXPECT_FALSE(StretchBlt(dest.dc, 0, 0, -5, 5, source.dc, 0, 0, 5, 5, SRCCOPY));
    EXPECT_EQ(dest.Count(kBack, 0, 0, 20, 20), 400);
    ASSERT_TRUE(BitBlt(dest.dc, 1, 1, 2, 2, nullptr, 0, 0, WHITENESS));
    EXPECT_EQ(dest.Count(RGB(255, 255, 255), 0, 0, 20, 20), 4);
}

} // namespace
