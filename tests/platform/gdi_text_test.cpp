// Text output: opaque and transparent backgrounds, ExtTextOutA, stock and created fonts.
#include <cstring>

#include "tests/platform/gdi_fixture.h"

namespace {

constexpr COLORREF kBack = RGB(0, 0, 56);
constexpr COLORREF kText = RGB(255, 255, 255);
constexpr COLORREF kCell = RGB(0, 128, 0);

class GdiText : public GdiTest {
  protected:
    void SetUp() override {
        SelectObject(canvas.dc, GetStockObject(ANSI_VAR_FONT));
        SetTextColor(canvas.dc, kText);
        SetBkColor(canvas.dc, kCell);
    }
    SIZE Extent(const char* text) {
        SIZE size{};
        EXPECT_TRUE(
            GetTextExtentPoint32A(canvas.dc, text, static_cast<int>(std::strlen(text)), &size));
        return size;
    }
    Canvas canvas{200, 40, kBack};
};

TEST_F(GdiText, OpaqueModeFillsTheTextCellWithTheBackgroundColour) {
    EXPECT_EQ(SetBkMode(canvas.dc, OPAQUE), OPAQUE); // a new DC starts opaque
    const SIZE size = Extent("Hello");
    ASSERT_GT(size.cx, 10);
    ASSERT_GT(size.cy, 8);
    ASSERT_TRUE(TextOutA(canvas.dc, 10, 5, "Hello", 5));
    const int cell = canvas.Count(kCell, 10, 5, 10 + size.cx, 5 + size.cy);
    const int ink = canvas.Count(kText, 10, 5, 10 + size.cx, 5 + size.cy);
    EXPECT_GT(ink, 10);
    EXPECT_EQ(cell + ink, size.cx * size.cy); // no antialiased in-between shades
    // Nothing outside the cell.
    EXPECT_EQ(canvas.Count(kBack, 0, 0, 200, 5), 200 * 5);
    EXPECT_EQ(canvas.Count(kBack, 10 + size.cx, 0, 200, 40), (190 - size.cx) * 40);
}

TEST_F(GdiText, TransparentModeDrawsOnlyTheGlyphs) {
    EXPECT_EQ(SetBkMode(canvas.dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(GetBkMode(canvas.dc), TRANSPARENT);
    const SIZE size = Extent("Hello");
    ASSERT_TRUE(TextOutA(canvas.dc, 10, 5, "Hello", 5));
    const int ink = canvas.Count(kText, 10, 5, 10 + size.cx, 5 + size.cy);
    EXPECT_GT(ink, 10);
    EXPECT_EQ(canvas.Count(kCell, 0, 0, 200, 40), 0);
    EXPECT_EQ(canvas.Count(kBack, 10, 5, 10 + size.cx, 5 + size.cy) + ink, size.cx * size.cy);
}

TEST_F(GdiText, ExtTextOutOpaqueFillsTheRectangleEvenWithoutText) {
    const RECT r{20, 10, 60, 30};
    ASSERT_TRUE(ExtTextOutA(canvas.dc, 0, 0, ETO_OPAQUE, &r, "", 0, nullptr));
    EXPECT_EQ(canvas.Count(kCell, 0, 0, 200, 40), 40 * 20);
    EXPECT_EQ(canvas.Count(kCell, 20, 10, 60, 30), 40 * 20);
}

TEST_F(GdiText, ExtTextOutClippedKeepsTextInsideTheRectangle) {
    const RECT r{10, 5, 20, 40};
    ASSERT_TRUE(ExtTextOutA(canvas.dc, 10, 5, ETO_CLIPPED, &r, "WWWWWWWW", 8, nullptr));
    EXPECT_GT(canvas.Count(kText, 10, 5, 20, 40), 0);
    EXPECT_EQ(canvas.Count(kText, 20, 0, 200, 40), 0);
    EXPECT_EQ(canvas.Count(kCell, 20, 0, 200, 40), 0);
}

TEST_F(GdiText, StockFontsAreMonospaceAndProportional) {
    SelectObject(canvas.dc, GetStockObject(ANSI_FIXED_FONT));
    EXPECT_EQ(Extent("iiii").cx, Extent("WWWW").cx);
    SelectObject(canvas.dc, GetStockObject(ANSI_VAR_FONT));
    EXPECT_LT(Extent("iiii").cx, Extent("WWWW").cx);
}

TEST_F(GdiText, FontMadeFromTheStockDescriptionTwoSmallerIsSmaller) {
    LOGFONTA lf{};
    ASSERT_EQ(GetObjectA(GetStockObject(ANSI_VAR_FONT), sizeof lf, &lf),
              static_cast<int>(sizeof(LOGFONTA)));
    ASSERT_GT(lf.lfHeight, 2);
    const SIZE normal = Extent("Mass 12");
    lf.lfHeight -= 2;
    HFONT smaller = CreateFontIndirectA(&lf);
    ASSERT_NE(smaller, nullptr);
    HGDIOBJ previous = SelectObject(canvas.dc, smaller);
    EXPECT_EQ(previous, GetStockObject(ANSI_VAR_FONT));
    const SIZE small = Extent("Mass 12");
    EXPECT_LT(small.cy, normal.cy);
    EXPECT_LE(small.cx, normal.cx);
    EXPECT_EQ(small.cy, lf.lfHeight); // a positive height is the cell height
    SelectObject(canvas.dc, previous);
    EXPECT_TRUE(DeleteObject(smaller));
}

TEST_F(GdiText, BadArgumentsAreRefused) {
    EXPECT_FALSE(TextOutA(nullptr, 0, 0, "x", 1));
    EXPECT_FALSE(TextOutA(canvas.dc, 0, 0, nullptr, 3));
    EXPECT_FALSE(TextOutA(canvas.dc, 0, 0, "x", -1));
    // A length past the end of the text stops at its NUL.
    const char text[] = "ab";
    EXPECT_TRUE(TextOutA(canvas.dc, 0, 0, text, 1000));
    EXPECT_EQ(SetBkMode(canvas.dc, 7), 0);
    EXPECT_EQ(GetBkMode(canvas.dc), OPAQUE);
    EXPECT_EQ(SetTextColor(nullptr, kText), CLR_INVALID);
}

} // namespace
