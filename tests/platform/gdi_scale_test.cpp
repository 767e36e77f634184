// Drawing on surfaces of more device pixels per logical pixel: the program's coordinates stay
// logical, and what it draws lands on the device pixels of the logical pixels it drew at one
// device pixel per logical pixel; ellipses and slanted lines are drawn at the finer grid,
// pictures of logical pixels are shown as blocks, and sizes are reported in logical pixels.
#include <QImage>

#include <climits>
#include <cstring>
#include <functional>
#include <string>

#include "gdi_fixture.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/internal.h"

namespace {

constexpr int kW = 48, kH = 36; // logical pixels
constexpr COLORREF kBack = RGB(0, 0, 56);

// A memory DC holding a kW x kH bitmap at `scale`, filled with kBack, and its device pixels.
class ScaledCanvas : public Canvas {
  public:
    explicit ScaledCanvas(int scale, int width = kW, int height = kH)
        : Canvas(width, height, kBack, scale) {}
    const QImage& Pixels() const { return Lookup<PlatBitmap>(bitmap)->image; }
};

// The image with each pixel made a scale x scale block.
QImage Enlarged(const QImage& image, int scale) {
    QImage big(image.width() * scale, image.height() * scale, QImage::Format_RGB32);
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            big.setPixel(x, y, image.pixel(x / scale, y / scale));
    return big;
}

int Differing(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// Draws with the DC's default objects replaced by a pen of `width` and a brush.
void WithPenAndBrush(HDC dc, int width, const std::function<void()>& draw) {
    HPEN pen = CreatePen(PS_SOLID, width, RGB(255, 200, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 160, 90));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    draw();
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

using GdiScale = GdiTest;

// What lies on the pixel grid at one device pixel per logical pixel (boxes, straight lines,
// pixels, fills, opaque rectangles, trails along the axes) is the same at a higher scale,
// each logical pixel a block of device pixels.
TEST_F(GdiScale, GridAlignedDrawingCoversTheSameLogicalPixels) {
    struct Case {
        const char* name;
        std::function<void(HDC)> draw;
    };
    const POINT square[] = {{4, 4}, {30, 4}, {30, 20}, {4, 20}, {4, 6}};
    const BYTE opacities[] = {255, 128, 40, 200, 255};
    const Case cases[] = {
        {"rectangle, thin pen",
         [](HDC dc) { WithPenAndBrush(dc, 0, [dc] { Rectangle(dc, 3, 5, 40, 30); }); }},
        {"rectangle, pen of 3",
         [](HDC dc) { WithPenAndBrush(dc, 3, [dc] { Rectangle(dc, 40, 30, 3, 5); }); }},
        {"lines along the axes, both ways",
         [](HDC dc) {
             WithPenAndBrush(dc, 0, [dc] {
                 MoveToEx(dc, 2, 3, nullptr);
                 LineTo(dc, 45, 3);
                 LineTo(dc, 45, 33);
                 LineTo(dc, 2, 33);
                 LineTo(dc, 2, 3);
             });
         }},
        {"lines of even and odd widths",
         [](HDC dc) {
             for (int width : {2, 3, 4}) {
                 WithPenAndBrush(dc, width, [dc, width] {
                     MoveToEx(dc, 5 + 12 * width, 2, nullptr);
                     LineTo(dc, 5 + 12 * width, 30);
                     MoveToEx(dc, 40, 4 + 8 * width, nullptr);
                     LineTo(dc, 2, 4 + 8 * width);
                 });
             }
         }},
        {"single pixels",
         [](HDC dc) {
             for (int i = 0; i < 30; ++i)
                 SetPixel(dc, (i * 7) % kW, (i * 11) % kH, RGB(255, i * 8, 0));
         }},
        {"whiteness and an opaque rectangle",
         [](HDC dc) {
             BitBlt(dc, 5, 6, 20, 9, nullptr, 0, 0, WHITENESS);
             SetBkColor(dc, RGB(90, 0, 90));
             const RECT r{10, 12, 44, 35};
             ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, "", 0, nullptr);
         }},
        {"a faded trail along the axes, turning back over itself",
         [&](HDC dc) { PolylineFaded(dc, square, opacities, 5, RGB(255, 255, 255)); }},
    };
    for (int scale : {2, 3}) {
        for (const Case& c : cases) {
            ScaledCanvas one(1), many(scale);
            c.draw(one.dc);
            c.draw(many.dc);
            EXPECT_EQ(Differing(many.Pixels(), Enlarged(one.Pixels(), scale)), 0)
                << "scale " << scale << ": " << c.name;
        }
    }
}

// Ellipses and slanted lines are drawn at the finer grid: as the same calls draw them at one
// device pixel per logical pixel on coordinates and widths scaled up, and finer than blocks.
TEST_F(GdiScale, CurvesAndSlantedLinesAreDrawnAtTheDevicePixels) {
    struct Case {
        const char* name;
        std::function<void(HDC, int)> draw; // (dc, factor applied to every coordinate)
    };
    const Case cases[] = {
        {"small ellipses",
         [](HDC dc, int k) {
             WithPenAndBrush(dc, k, [dc, k] {
                 Ellipse(dc, 3 * k, 3 * k, 8 * k, 8 * k);
                 Ellipse(dc, 10 * k, 4 * k, 14 * k, 7 * k);
                 Ellipse(dc, 20 * k, 5 * k, 23 * k, 8 * k);
             });
         }},
        {"an ellipse with a thick outline",
         [](HDC dc, int k) {
             WithPenAndBrush(dc, 3 * k, [dc, k] { Ellipse(dc, 4 * k, 6 * k, 44 * k, 33 * k); });
         }},
        {"slanted lines running right and down",
         [](HDC dc, int k) {
             WithPenAndBrush(dc, k, [dc, k] {
                 MoveToEx(dc, 2 * k, 2 * k, nullptr);
                 LineTo(dc, 40 * k, 13 * k);
                 MoveToEx(dc, 7 * k, 3 * k, nullptr);
                 LineTo(dc, 19 * k, 33 * k);
             });
         }},
    };
    for (const Case& c : cases) {
        ScaledCanvas fine(2), reference(1, 2 * kW, 2 * kH), coarse(1);
        c.draw(fine.dc, 1);
        c.draw(reference.dc, 2);
        c.draw(coarse.dc, 1);
        EXPECT_EQ(Differing(fine.Pixels(), reference.Pixels()), 0) << c.name;
        EXPECT_GT(Differing(fine.Pixels(), Enlarged(coarse.Pixels(), 2)), 0) << c.name;
    }
}

// Transfers between surfaces of different scales keep the logical geometry: a picture of
// logical pixels lands as blocks, a surface of the same scale pixel for pixel, and stretching
// maps logical rectangles as at scale 1.
TEST_F(GdiScale, TransfersKeepTheLogicalGeometryAcrossScales) {
    // A picture of single pixels in three colours.
    ScaledCanvas picture(1);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            SetPixel(picture.dc, x, y,
                     (x * 3 + y * 5) % 7 < 3 ? RGB(255, 255, 255) : RGB(0, x * 5, y * 7));
    struct Case {
        const char* name;
        std::function<void(HDC target, HDC source)> copy;
    };
    const Case cases[] = {
        {"BitBlt of a part", [](HDC t, HDC s) { BitBlt(t, 5, 4, 30, 20, s, 3, 2, SRCCOPY); }},
        {"BitBlt clipped at both edges",
         [](HDC t, HDC s) { BitBlt(t, -6, 20, 60, 30, s, 2, -3, SRCCOPY); }},
        {"StretchBlt to twice and three times the size",
         [](HDC t, HDC s) {
             StretchBlt(t, 0, 0, 40, 10, s, 4, 4, 20, 5, SRCCOPY);
             StretchBlt(t, 3, 12, 33, 21, s, 0, 0, 11, 7, SRCCOPY);
         }},
    };
    for (const Case& c : cases) {
        ScaledCanvas one(1), two(2);
        c.copy(one.dc, picture.dc);
        c.copy(two.dc, picture.dc);
        EXPECT_EQ(Differing(two.Pixels(), Enlarged(one.Pixels(), 2)), 0) << c.name;
    }
    // Text drawn at scale 2 keeps its device pixels through a copy at the same scale, and a
    // copy down to scale 1 and up again gives back the logical pixels.
    ScaledCanvas text(2), copy(2), down(1), up(2);
    SetTextColor(text.dc, RGB(255, 255, 255));
    SetBkMode(text.dc, TRANSPARENT);
    TextOutA(text.dc, 2, 3, "T >> 25, <Masses> 336", 21);
    BitBlt(copy.dc, 0, 0, kW, kH, text.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(Differing(copy.Pixels(), text.Pixels()), 0);
    BitBlt(down.dc, 0, 0, kW, kH, picture.dc, 0, 0, SRCCOPY);
    BitBlt(up.dc, 0, 0, kW, kH, down.dc, 0, 0, SRCCOPY);
    ScaledCanvas back(1);
    BitBlt(back.dc, 0, 0, kW, kH, up.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(Differing(back.Pixels(), picture.Pixels()), 0);
}

// The program sees logical pixels only: sizes, pixels read back, the current position, text
// extents and the limits of what is drawn.
TEST_F(GdiScale, SizesAndPixelsReadBackAreLogical) {
    for (int scale : {1, 2, 3}) {
        ScaledCanvas c(scale);
        ASSERT_EQ(c.Pixels().width(), kW * scale);
        BITMAP bm{};
        ASSERT_EQ(GetObjectA(c.bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
        EXPECT_EQ(bm.bmWidth, kW) << scale;
        EXPECT_EQ(bm.bmHeight, kH) << scale;
        EXPECT_EQ(bm.bmWidthBytes, kW * 4) << scale;
        int w = 0, h = 0;
        ASSERT_TRUE(TestGetBitmapSize(c.bitmap, &w, &h));
        EXPECT_EQ(w, kW);
        EXPECT_EQ(h, kH);
        EXPECT_EQ(SetPixel(c.dc, kW - 1, kH - 1, RGB(1, 2, 3)), RGB(1, 2, 3));
        EXPECT_EQ(GetPixel(c.dc, kW - 1, kH - 1), RGB(1, 2, 3)) << scale;
        EXPECT_EQ(TestGetBitmapPixel(c.bitmap, kW - 1, kH - 1), RGB(1, 2, 3)) << scale;
        EXPECT_EQ(GetPixel(c.dc, kW, 0), CLR_INVALID) << scale;
        EXPECT_EQ(SetPixel(c.dc, 0, kH, RGB(1, 2, 3)), CLR_INVALID) << scale;
        SIZE one{}, here{};
        ScaledCanvas reference(1);
        ASSERT_TRUE(GetTextExtentPoint32A(reference.dc, "1.496e+08km/su", 14, &one));
        ASSERT_TRUE(GetTextExtentPoint32A(c.dc, "1.496e+08km/su", 14, &here));
        EXPECT_EQ(here.cx, one.cx) << scale;
        EXPECT_EQ(here.cy, one.cy) << scale;
        // Bitmaps made for this DC, and for a memory DC made from it, take its bitmap's scale.
        HBITMAP compatible = CreateCompatibleBitmap(c.dc, 10, 10);
        HDC made = CreateCompatibleDC(c.dc);
        HBITMAP inherited = CreateCompatibleBitmap(made, 10, 10);
        ASSERT_NE(compatible, nullptr);
        ASSERT_NE(inherited, nullptr);
        EXPECT_EQ(ScaleOf(Lookup<PlatBitmap>(compatible)->image), scale);
        EXPECT_EQ(ScaleOf(Lookup<PlatBitmap>(inherited)->image), scale);
        DeleteObject(compatible);
        DeleteObject(inherited);
        DeleteDC(made);
        // Far coordinates are clipped, not walked, at every scale.
        MoveToEx(c.dc, INT_MIN, INT_MIN, nullptr);
        EXPECT_TRUE(LineTo(c.dc, INT_MAX, INT_MAX));
        EXPECT_TRUE(Ellipse(c.dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX));
    }
}

// A bitmap whose device pixels would be too many keeps its logical pixels: nothing is lost.
TEST_F(GdiScale, ABitmapTooLargeAtItsScaleKeepsItsLogicalPixels) {
    PlatBitmap* big = gdi::BlankBitmap(5000, 4000, 2); // 80 MB at scale 1, 320 MB at 2
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(ScaleOf(big->image), 1);
    EXPECT_EQ(big->image.width(), 5000);
    DeleteObject(big);
    PlatBitmap* small = gdi::BlankBitmap(300, 200, 2);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(ScaleOf(small->image), 2);
    EXPECT_EQ(LogicalSize(small->image), QSize(300, 200));
    DeleteObject(small);
    EXPECT_EQ(gdi::BlankBitmap(0, 10, 2), nullptr);
    EXPECT_EQ(gdi::BlankBitmap(20000, 20000, 1), nullptr);
}

} // namespace
