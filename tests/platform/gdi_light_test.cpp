// AddLight: a buffer of light added onto the picture channel by channel, saturating, clipped to
// the bitmap, each logical pixel a block of device pixels at a higher scale.
#include <QImage>

#include <vector>

#include "gdi_fixture.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/internal.h"

namespace {

using GdiLight = GdiTest;

// 0x00RRGGBB, the buffer's order.
constexpr DWORD Light(int r, int g, int b) {
    return static_cast<DWORD>((r << 16) | (g << 8) | b);
}

TEST_F(GdiLight, LightAddsChannelByChannelAndSaturatesAtWhite) {
    Canvas c(4, 2, RGB(10, 100, 250));
    const DWORD light[8] = {
        Light(5, 6, 7), 0, Light(255, 0, 0), Light(0, 200, 10), Light(245, 155, 5), 0, 0, 0};
    ASSERT_TRUE(AddLight(c.dc, 0, 0, 4, 2, light));
    EXPECT_EQ(c.At(0, 0), RGB(15, 106, 255)); // blue saturated, the others added
    EXPECT_EQ(c.At(1, 0), RGB(10, 100, 250)); // no light: as it was
    EXPECT_EQ(c.At(2, 0), RGB(255, 100, 250));
    EXPECT_EQ(c.At(3, 0), RGB(10, 255, 255));
    EXPECT_EQ(c.At(0, 1), RGB(255, 255, 255));
    // Twice the same light in either order: the same picture.
    Canvas a(1, 1, RGB(0, 0, 0)), b(1, 1, RGB(0, 0, 0));
    const DWORD one = Light(200, 30, 0), two = Light(100, 40, 255);
    ASSERT_TRUE(AddLight(a.dc, 0, 0, 1, 1, &one) && AddLight(a.dc, 0, 0, 1, 1, &two));
    ASSERT_TRUE(AddLight(b.dc, 0, 0, 1, 1, &two) && AddLight(b.dc, 0, 0, 1, 1, &one));
    EXPECT_EQ(a.At(0, 0), RGB(255, 70, 255));
    EXPECT_EQ(b.At(0, 0), a.At(0, 0));
}

TEST_F(GdiLight, LightOffTheBitmapIsClippedAndAtScaleTwoFillsItsBlock) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        Canvas c(10, 10, RGB(0, 0, 0), scale);
        std::vector<DWORD> light(6 * 6, Light(50, 50, 50));
        // Its top left 3 pixels left of and above the bitmap: 3 x 3 pixels land.
        ASSERT_TRUE(AddLight(c.dc, -3, -3, 6, 6, light.data()));
        EXPECT_EQ(c.Count(RGB(50, 50, 50), 0, 0, 10, 10), 9);
        EXPECT_EQ(c.At(2, 2), RGB(50, 50, 50));
        EXPECT_EQ(c.At(3, 3), RGB(0, 0, 0));
        // Hanging over the bottom right, and wholly off it.
        ASSERT_TRUE(AddLight(c.dc, 8, 8, 6, 6, light.data()));
        EXPECT_EQ(c.Count(RGB(50, 50, 50), 0, 0, 10, 10), 13);
        ASSERT_TRUE(AddLight(c.dc, 10, 0, 6, 6, light.data()));
        ASSERT_TRUE(AddLight(c.dc, -2000000000, 2000000000, 6, 6, light.data()));
        EXPECT_EQ(c.Count(RGB(50, 50, 50), 0, 0, 10, 10), 13);
        if (scale == 2) {
            // Every device pixel of a logical pixel lit takes the light.
            const QImage& device = Lookup<PlatBitmap>(c.bitmap)->image;
            ASSERT_EQ(device.width(), 20);
            int lit = 0;
            for (int y = 0; y < device.height(); ++y)
                for (int x = 0; x < device.width(); ++x)
                    lit += device.pixel(x, y) == qRgb(50, 50, 50);
            EXPECT_EQ(lit, 13 * 4);
        }
    }
}

TEST_F(GdiLight, BadArgumentsAreRefused) {
    Canvas c(4, 4);
    const DWORD light[4] = {};
    EXPECT_FALSE(AddLight(nullptr, 0, 0, 2, 2, light));
    EXPECT_FALSE(AddLight(c.dc, 0, 0, 2, 2, nullptr));
    EXPECT_FALSE(AddLight(c.dc, 0, 0, -1, 2, light));
    EXPECT_FALSE(AddLight(c.dc, 0, 0, 2, -1, light));
    EXPECT_TRUE(AddLight(c.dc, 0, 0, 0, 0, nullptr)); // nothing to add
}

} // namespace
