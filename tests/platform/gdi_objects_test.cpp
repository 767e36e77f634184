// GDI objects: selection, deletion while selected, refused handles, descriptions, palettes.
#include "tests/platform/gdi_fixture.h"

namespace {

using GdiObjects = GdiTest;

TEST_F(GdiObjects, NewMemoryDcHoldsAOnePixelBitmap) {
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    // At 30 by 20 the last pixel is (29, 19), so the SetPixel below would miss a bitmap that was
    // still one pixel in size.
    HBITMAP big = CreateCompatibleBitmap(dc, 30, 20);
    HGDIOBJ first = SelectObject(dc, big);
    ASSERT_NE(first, nullptr);
    BITMAP bm{};
    ASSERT_EQ(GetObjectA(first, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmHeight, 1);
    // Drawing lands in the selected bitmap.
    SetPixel(dc, 29, 19, RGB(1, 2, 3));
    EXPECT_EQ(TestGetBitmapPixel(big, 29, 19), RGB(1, 2, 3));
    // Handing back `first` must return `big`, which proves that `big` was the selected bitmap. It
    // also takes `big` out of the DC, so neither deletion below meets a bitmap still in use.
    EXPECT_EQ(SelectObject(dc, first), big);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(DeleteObject(big));
}

// Pen, brush and font each have their own slot in the DC: SelectObject picks the slot from the
// kind of the handle and returns that slot's former holder. Selecting the pen therefore leaves the
// white brush to be returned by the next call.
TEST_F(GdiObjects, SelectObjectReturnsWhatItDisplacedOfEachKind) {
    Canvas canvas(4, 4);
    HPEN pen = CreatePen(PS_SOLID, 0, RGB(1, 1, 1));
    HBRUSH brush = CreateSolidBrush(RGB(2, 2, 2));
    HFONT font = static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT));
    // A new DC starts with the stock black pen, white brush and system font.
    EXPECT_EQ(SelectObject(canvas.dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(canvas.dc, brush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(canvas.dc, font), GetStockObject(SYSTEM_FONT));
    // The second round displaces the test's own objects, which shows that the first round stored
    // them. It also leaves pen and brush deselected, so the DeleteObject calls can free them at
    // once.
    EXPECT_EQ(SelectObject(canvas.dc, GetStockObject(NULL_PEN)), pen);
    EXPECT_EQ(SelectObject(canvas.dc, GetStockObject(NULL_BRUSH)), brush);
    EXPECT_EQ(SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT)), font);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
}

TEST_F(GdiObjects, DeletingASelectedObjectKeepsItDrawingUntilDeselected) {
    Canvas canvas(10, 10);
    HBRUSH brush = CreateSolidBrush(RGB(0, 200, 0));
    SelectObject(canvas.dc, brush);
    // Without an outline pen the rectangle is painted by the brush alone, so the pixel read below
    // can have its green from nowhere else.
    SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    EXPECT_TRUE(DeleteObject(brush));
    // The DC still paints with it, but it can no longer be selected elsewhere or read.
    ASSERT_TRUE(Rectangle(canvas.dc, 0, 0, 10, 10));
    EXPECT_EQ(canvas.At(5, 5), RGB(0, 200, 0));
    Canvas other(2, 2);
    EXPECT_EQ(SelectObject(other.dc, brush), nullptr);
    // For a live object a null buffer asks for the record's size, so a result of 0 means that the
    // handle itself was refused.
    EXPECT_EQ(GetObjectA(brush, 0, nullptr), 0);
    // Deselected: freed, and refused from then on.
    EXPECT_EQ(SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH)), brush);
    // Displacing the brush completed the deletion that was pending, so this is a second deletion
    // of a dead handle and has to fail.
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_EQ(SelectObject(canvas.dc, brush), nullptr);
}

TEST_F(GdiObjects, ABitmapSitsInOneDcAtATimeAndNotInWindowDcs) {
    Canvas a(2, 2), b(2, 2);
    // The bitmap is still selected in `a.dc`, and selecting it does not move it from one DC to
    // another: the second DC refuses it.
    EXPECT_EQ(SelectObject(b.dc, a.bitmap), nullptr);
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(SelectObject(screen, b.first), nullptr);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    // The first release ended the handle, so the count of released DCs is now 0.
    EXPECT_EQ(ReleaseDC(nullptr, screen), 0);
}

TEST_F(GdiObjects, NullAndDeletedHandlesAreRefused) {
    // Everything is made before the deletions, so that no new object takes a freed address.
    Canvas canvas(2, 2);
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 0, 0);
    ASSERT_TRUE(DeleteDC(dc));
    ASSERT_TRUE(DeleteObject(pen));
    // This check stands outside the loop because null is a valid argument here, as the creation of
    // `dc` above shows. A deleted DC is not treated as null, and is refused.
    EXPECT_EQ(CreateCompatibleDC(dc), nullptr);
    // Null and the deleted DC must fail alike, but each function has its own failure value:
    // nullptr for handles, FALSE for drawing, CLR_INVALID for colours, and 0 for the mode, the
    // caps and the release count. CLR_INVALID keeps a failed GetPixel apart from black, which is
    // 0.
    for (HDC bad : {static_cast<HDC>(nullptr), dc}) {
        EXPECT_EQ(SelectObject(bad, GetStockObject(BLACK_PEN)), nullptr);
        EXPECT_FALSE(Ellipse(bad, 0, 0, 4, 4));
        EXPECT_FALSE(Rectangle(bad, 0, 0, 4, 4));
        EXPECT_FALSE(MoveToEx(bad, 0, 0, nullptr));
        EXPECT_FALSE(LineTo(bad, 3, 3));
        EXPECT_FALSE(TextOutA(bad, 0, 0, "x", 1));
        EXPECT_FALSE(BitBlt(bad, 0, 0, 1, 1, canvas.dc, 0, 0, SRCCOPY));
        EXPECT_FALSE(DeleteDC(bad));
        EXPECT_EQ(ReleaseDC(nullptr, bad), 0);
        EXPECT_EQ(GetPixel(bad, 0, 0), CLR_INVALID);
        EXPECT_EQ(SetBkColor(bad, 0), CLR_INVALID);
        EXPECT_EQ(GetBkMode(bad), 0);
        EXPECT_EQ(SelectPalette(bad, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE),
                  nullptr);
        EXPECT_EQ(CreateCompatibleBitmap(bad, 4, 4), nullptr);
        EXPECT_EQ(GetDeviceCaps(bad, HORZRES), 0);
    }
    // The deleted DC is tried as an object too, since HGDIOBJ accepts a handle of either sort and
    // the kind has to be checked at run time.
    for (HGDIOBJ bad :
         {static_cast<HGDIOBJ>(nullptr), static_cast<HGDIOBJ>(pen), static_cast<HGDIOBJ>(dc)}) {
        EXPECT_EQ(SelectObject(canvas.dc, bad), nullptr);
        EXPECT_FALSE(DeleteObject(bad));
        EXPECT_EQ(GetObjectA(bad, 0, nullptr), 0);
    }
}

TEST_F(GdiObjects, CreationRefusesBadDescriptions) {
    Canvas canvas(2, 2);
    EXPECT_EQ(CreatePen(42, 0, 0), nullptr);
    EXPECT_EQ(CreatePen(PS_SOLID, -1, 0), nullptr);
    EXPECT_EQ(CreateBrushIndirect(nullptr), nullptr);
    // Unlike the null pointer above, this is a readable record, so the refusal must come from its
    // style.
    const LOGBRUSH pattern{3, 0, 0};
    EXPECT_EQ(CreateBrushIndirect(&pattern), nullptr);
    EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(canvas.dc, 0, 10), nullptr);
    // The pixel count, 100000 * 100000 = 10^10, does not fit in 32 bits. A size computed in int
    // would overflow and could pass for a small one.
    EXPECT_EQ(CreateCompatibleBitmap(canvas.dc, 100000, 100000), nullptr); // 40 GB
    EXPECT_EQ(GetStockObject(99), nullptr);
}

TEST_F(GdiObjects, GetObjectGivesTheTwelveByteBrushAndThePen) {
    const LOGBRUSH solid{BS_SOLID, RGB(10, 20, 30), 0};
    HBRUSH indirect = CreateBrushIndirect(&solid);
    HBRUSH direct = CreateSolidBrush(RGB(40, 50, 60));
    for (auto [brush, color] :
         {std::pair{indirect, RGB(10, 20, 30)}, std::pair{direct, RGB(40, 50, 60)}}) {
        // The style starts at 99 because BS_SOLID is 0: in a zeroed record the style check would
        // pass even if GetObjectA wrote nothing.
        LOGBRUSH lb{99, 0, 0};
        // The expected size is the literal 12 and not sizeof lb, so a change in the record's
        // layout shows up here.
        ASSERT_EQ(GetObjectA(brush, sizeof lb, &lb), 12);
        EXPECT_EQ(lb.lbStyle, BS_SOLID);
        EXPECT_EQ(lb.lbColor, color);
        DeleteObject(brush);
    }
    HPEN pen = CreatePen(PS_SOLID, 0, RGB(7, 8, 9));
    LOGPEN lp{};
    ASSERT_EQ(GetObjectA(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
    EXPECT_EQ(lp.lopnColor, RGB(7, 8, 9));
    EXPECT_EQ(lp.lopnWidth.x, 0);
    DeleteObject(pen);
}

TEST_F(GdiObjects, StockObjectsSurviveDeleteObject) {
    HGDIOBJ pen = GetStockObject(BLACK_PEN);
    // Deleting a stock object reports success but has no effect: the same handle comes back
    // afterwards and can still be read, where a deleted one would give 0.
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(GetStockObject(BLACK_PEN), pen);
    LOGPEN lp{};
    EXPECT_GT(GetObjectA(pen, sizeof lp, &lp), 0);
}

TEST_F(GdiObjects, PaletteIsKeptAsDataAndAnimatesReservedEntries) {
    // A three-entry record: the middle one is not reserved for animation.
    alignas(LOGPALETTE) unsigned char storage[sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY)] = {};
    // LOGPALETTE declares a single entry, so the storage adds room for two more, and indices 1 and
    // 2 below write into that tail.
    auto* lp = reinterpret_cast<LOGPALETTE*>(storage);
    lp->palVersion = 0x300;
    lp->palNumEntries = 3;
    lp->palPalEntry[0] = {1, 2, 3, PC_RESERVED};
    lp->palPalEntry[1] = {4, 5, 6, 0};
    lp->palPalEntry[2] = {7, 8, 9, PC_RESERVED};
    HPALETTE palette = CreatePalette(lp);
    ASSERT_NE(palette, nullptr);
    // All the new entries carry PC_RESERVED, so whether an entry changes must depend on the flag
    // already in the palette, not on the one passed in.
    const PALETTEENTRY fresh[3] = {
        {10, 10, 10, PC_RESERVED}, {20, 20, 20, PC_RESERVED}, {30, 30, 30, PC_RESERVED}};
    EXPECT_TRUE(AnimatePalette(palette, 0, 3, fresh));
    // Start 2 plus count 2 is 4, beyond the 3 entries, and the whole call is refused. Had it been
    // cut to fit, entry 2 would take `fresh[0]` and its red would read 10 below instead of 30.
    EXPECT_FALSE(AnimatePalette(palette, 2, 2, fresh)); // past the end: nothing changes
    PALETTEENTRY out[3] = {};
    ASSERT_EQ(GetPaletteEntries(palette, 0, 3, out), 3u);
    EXPECT_EQ(out[0].peRed, 10);
    EXPECT_EQ(out[1].peRed, 4);
    EXPECT_EQ(out[2].peRed, 30);
    // Selecting returns the DC's default palette; realizing maps nothing but succeeds.
    Canvas canvas(2, 2);
    HPALETTE previous = SelectPalette(canvas.dc, palette, FALSE);
    EXPECT_EQ(previous, GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(RealizePalette(canvas.dc), 3u);
    // The palette leaves the DC before it is deleted, so the deletion is immediate and the last
    // AnimatePalette meets a dead handle.
    EXPECT_EQ(SelectPalette(canvas.dc, previous, FALSE), palette);
    EXPECT_TRUE(DeleteObject(palette));
    EXPECT_FALSE(AnimatePalette(palette, 0, 1, fresh));
}

} // namespace
