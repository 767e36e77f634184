// GetDIBits: a bitmap's pixels copied out as a 32-bit DIB, top row first or bottom row first,
// cut to the rows and the width asked for, and its refusals.
#include <cstdint>
#include <vector>

#include "tests/platform/gdi_fixture.h"

namespace {

COLORREF Marker(int x, int y) {
    return RGB(x * 10, y * 10, 77);
}

class GdiDib : public GdiTest {
  protected:
    void SetUp() override {
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                SetPixel(canvas.dc, x, y, Marker(x, y));
    }
    static BITMAPINFO Info(int width, int height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        return info;
    }
    // The pixel at (x, y) of rows of `width` pixels, as a COLORREF.
    static COLORREF At(const std::vector<uint8_t>& bits, int width, int x, int y) {
        const uint8_t* p = &bits[(static_cast<size_t>(y) * width + x) * 4];
        return RGB(p[2], p[1], p[0]);
    }
    Canvas canvas{7, 5};
};

TEST_F(GdiDib, WithoutBitsItDescribesTheBitmap) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    EXPECT_EQ(GetDIBits(canvas.dc, canvas.bitmap, 0, 0, nullptr, &info, DIB_RGB_COLORS), 1);
    EXPECT_EQ(info.bmiHeader.biWidth, 7);
    EXPECT_EQ(info.bmiHeader.biHeight, 5);
    EXPECT_EQ(info.bmiHeader.biBitCount, 32);
    EXPECT_EQ(info.bmiHeader.biCompression, DWORD{BI_RGB});
    EXPECT_EQ(info.bmiHeader.biSizeImage, 7u * 5 * 4);
}

TEST_F(GdiDib, RowsComeTopFirstOrBottomFirstAsTheHeightSays) {
    std::vector<uint8_t> bits(7 * 5 * 4);
    BITMAPINFO top = Info(7, -5);
    ASSERT_EQ(GetDIBits(canvas.dc, canvas.bitmap, 0, 5, bits.data(), &top, DIB_RGB_COLORS), 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(At(bits, 7, x, y), Marker(x, y));
    BITMAPINFO bottom = Info(7, 5);
    ASSERT_EQ(GetDIBits(canvas.dc, canvas.bitmap, 0, 5, bits.data(), &bottom, DIB_RGB_COLORS), 5);
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(At(bits, 7, 3, y), Marker(3, 4 - y));
}

TEST_F(GdiDib, ANarrowerDibTakesTheLeftOfEachRowAndAWiderOneKeepsTheRest) {
    std::vector<uint8_t> narrow(3 * 2 * 4, 0);
    BITMAPINFO info = Info(3, -5);
    // Rows 2 and 3 only, three pixels each.
    ASSERT_EQ(GetDIBits(canvas.dc, canvas.bitmap, 2, 2, narrow.data(), &info, DIB_RGB_COLORS), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(At(narrow, 3, x, y), Marker(x, 2 + y));
    std::vector<uint8_t> wide(9 * 6 * 4, 0xAB);
    BITMAPINFO large = Info(9, -6);
    EXPECT_EQ(GetDIBits(canvas.dc, canvas.bitmap, 0, 6, wide.data(), &large, DIB_RGB_COLORS), 5);
    EXPECT_EQ(At(wide, 9, 6, 4), Marker(6, 4));
    EXPECT_EQ(At(wide, 9, 7, 0), RGB(0xAB, 0xAB, 0xAB)); // beyond the bitmap: left as it was
    EXPECT_EQ(At(wide, 9, 0, 5), RGB(0xAB, 0xAB, 0xAB));
}

TEST_F(GdiDib, AnotherFormatABadHandleOrNoDcIsRefused) {
    std::vector<uint8_t> bits(7 * 5 * 4);
    BITMAPINFO info = Info(7, -5);
    info.bmiHeader.biBitCount = 24;
    EXPECT_EQ(GetDIBits(canvas.dc, canvas.bitmap, 0, 5, bits.data(), &info, DIB_RGB_COLORS), 0);
    info = Info(7, -5);
    info.bmiHeader.biCompression = 3;
    EXPECT_EQ(GetDIBits(canvas.dc, canvas.bitmap, 0, 5, bits.data(), &info, DIB_RGB_COLORS), 0);
    info = Info(0, -5);
    EXPECT_EQ(GetDIBits(canvas.dc, canvas.bitmap, 0, 5, bits.data(), &info, DIB_RGB_COLORS), 0);
    info = Info(7, -5);
    EXPECT_EQ(GetDIBits(nullptr, canvas.bitmap, 0, 5, bits.data(), &info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(GetDIBits(canvas.dc, nullptr, 0, 5, bits.data(), &info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(GetDIBits(canvas.dc, canvas.bitmap, 0, 5, bits.data(), nullptr, DIB_RGB_COLORS), 0);
    EXPECT_EQ(GetDIBits(canvas.dc, canvas.bitmap, 0, 5, bits.data(), &info, 1), 0);
}

} // namespace
