// Pixels of ellipses, rectangles and lines drawn into memory bitmaps.
#include <climits>

#include "tests/platform/gdi_fixture.h"

namespace {

constexpr COLORREF kBack = RGB(0, 0, 0);
constexpr COLORREF kPen = RGB(255, 0, 0);
constexpr COLORREF kFill = RGB(0, 0, 255);

class GdiShapes : public GdiTest {
  protected:
    void SetUp() override {
        pen = CreatePen(PS_SOLID, 0, kPen);
        brush = CreateSolidBrush(kFill);
        oldPen = SelectObject(canvas.dc, pen);
        oldBrush = SelectObject(canvas.dc, brush);
    }
    void TearDown() override {
        SelectObject(canvas.dc, oldPen);
        SelectObject(canvas.dc, oldBrush);
        DeleteObject(pen);
        DeleteObject(brush);
    }
    Canvas canvas{40, 30, kBack};
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HGDIOBJ oldPen = nullptr, oldBrush = nullptr;
};

TEST_F(GdiShapes, EllipseStaysInsideItsBoxRightAndBottomExclusive) {
    ASSERT_TRUE(Ellipse(canvas.dc, 10, 5, 30, 25));
    // Outside the box nothing changed.
    EXPECT_EQ(canvas.Count(kBack, 0, 0, 40, 5), 40 * 5);
    EXPECT_EQ(canvas.Count(kBack, 0, 25, 40, 30), 40 * 5);
    EXPECT_EQ(canvas.Count(kBack, 0, 0, 10, 30), 10 * 30);
    EXPECT_EQ(canvas.Count(kBack, 30, 0, 40, 30), 10 * 30);
    // The extreme pixels of the middle row and column are the pen's: left/top inclusive.
    EXPECT_EQ(canvas.At(10, 15), kPen);
    EXPECT_EQ(canvas.At(29, 15), kPen);
    EXPECT_EQ(canvas.At(20, 5), kPen);
    EXPECT_EQ(canvas.At(20, 24), kPen);
    EXPECT_EQ(canvas.At(11, 15), kFill);
    EXPECT_EQ(canvas.At(20, 15), kFill);
    // Round, not square: the corners of the box stay clear.
    EXPECT_EQ(canvas.At(10, 5), kBack);
    EXPECT_EQ(canvas.At(29, 24), kBack);
    // Symmetric about the box centre.
    for (int y = 5; y < 25; ++y)
        for (int x = 10; x < 30; ++x)
            ASSERT_EQ(canvas.At(x, y), canvas.At(39 - x, 29 - y)) << x << "," << y;
}

TEST_F(GdiShapes, EllipseWithNullPenIsAllBrushAndEmptyBoxDrawsNothing) {
    SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    ASSERT_TRUE(Ellipse(canvas.dc, 0, 0, 10, 10));
    EXPECT_EQ(canvas.At(0, 5), kFill);
    EXPECT_EQ(canvas.Count(kPen, 0, 0, 40, 30), 0);
    ASSERT_TRUE(Ellipse(canvas.dc, 20, 20, 20, 20));
    EXPECT_EQ(canvas.Count(kFill, 10, 10, 40, 30), 0);
}

TEST_F(GdiShapes, SmallEllipsesFillTheirBoxExtremes) {
    struct Case {
        int size;
        int pixels;
    };
    // A 1-pixel box is one pixel; a 2-pixel box a 2 x 2 block; larger ones lose their corners.
    for (Case c : {Case{1, 1}, Case{2, 4}, Case{3, 5}}) {
        Canvas small(5, 5, kBack);
        SelectObject(small.dc, pen);
        SelectObject(small.dc, brush);
        Ellipse(small.dc, 1, 1, 1 + c.size, 1 + c.size);
        EXPECT_EQ(small.Count(kPen, 0, 0, 5, 5) + small.Count(kFill, 0, 0, 5, 5), c.pixels)
            << c.size;
        EXPECT_EQ(small.Count(kBack, 0, 0, 5, 1) + small.Count(kBack, 0, 0, 1, 5), 10) << c.size;
        SelectObject(small.dc, GetStockObject(BLACK_PEN));
        SelectObject(small.dc, GetStockObject(WHITE_BRUSH));
    }
}

TEST_F(GdiShapes, RectangleOutlinesWithPenAndFillsWithBrush) {
    ASSERT_TRUE(Rectangle(canvas.dc, 5, 4, 15, 12));
    EXPECT_EQ(canvas.Count(kPen, 0, 0, 40, 30), 2 * 10 + 2 * 6);
    EXPECT_EQ(canvas.Count(kFill, 6, 5, 14, 11), 8 * 6);
    EXPECT_EQ(canvas.At(14, 11), kPen);
    EXPECT_EQ(canvas.At(15, 11), kBack);
    EXPECT_EQ(canvas.At(14, 12), kBack);
    // Corners given in reverse order draw the same box.
    Canvas other(40, 30, kBack);
    SelectObject(other.dc, pen);
    SelectObject(other.dc, brush);
    Rectangle(other.dc, 15, 12, 5, 4);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(other.At(x, y), canvas.At(x, y));
    SelectObject(other.dc, GetStockObject(BLACK_PEN));
    SelectObject(other.dc, GetStockObject(WHITE_BRUSH));
}

TEST_F(GdiShapes, LineLeavesItsEndPointUndrawn) {
    struct Case {
        int x0, y0, x1, y1;
        int drawn;
    };
    const Case cases[] = {
        {2, 2, 12, 2, 10},   // right
        {12, 4, 2, 4, 10},   // left
        {3, 6, 3, 16, 10},   // down
        {5, 20, 15, 25, 10}, // shallow diagonal: one pixel per column
        {20, 2, 25, 12, 10}, // steep diagonal: one pixel per row
    };
    for (const Case& c : cases) {
        Canvas lines(40, 30, kBack);
        SelectObject(lines.dc, pen);
        POINT previous{-1, -1};
        ASSERT_TRUE(MoveToEx(lines.dc, c.x0, c.y0, &previous));
        EXPECT_EQ(previous.x, 0);
        ASSERT_TRUE(LineTo(lines.dc, c.x1, c.y1));
        EXPECT_EQ(lines.At(c.x0, c.y0), kPen);
        EXPECT_EQ(lines.At(c.x1, c.y1), kBack) << c.x1 << "," << c.y1;
        EXPECT_EQ(lines.Count(kPen, 0, 0, 40, 30), c.drawn);
        // The current position moved to the end: the next segment starts there.
        LineTo(lines.dc, c.x1, c.y1 + 3);
        EXPECT_EQ(lines.At(c.x1, c.y1), kPen);
        SelectObject(lines.dc, GetStockObject(BLACK_PEN));
    }
}

TEST_F(GdiShapes, HugeCoordinatesAreClippedNotWalked) {
    MoveToEx(canvas.dc, INT_MIN, 10, nullptr);
    ASSERT_TRUE(LineTo(canvas.dc, INT_MAX, 10));
    EXPECT_EQ(canvas.Count(kPen, 0, 10, 40, 11), 40);
    ASSERT_TRUE(Ellipse(canvas.dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX));
    EXPECT_EQ(canvas.At(20, 20), kFill);
    // The top of an ellipse far wider than the bitmap: outline on row 0, fill below it.
    ASSERT_TRUE(Ellipse(canvas.dc, INT_MIN, 0, INT_MAX, INT_MAX));
    EXPECT_EQ(canvas.At(20, 0), kPen);
    EXPECT_EQ(canvas.At(20, 1), kFill);
    // Stretching onto an enormous rectangle stays within the bitmap too.
    ASSERT_TRUE(StretchBlt(canvas.dc, INT_MIN / 2, INT_MIN / 2, INT_MAX, INT_MAX, canvas.dc, 0, 0,
                           1, 1, SRCCOPY));
}

} // namespace
