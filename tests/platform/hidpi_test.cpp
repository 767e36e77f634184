// A window on a screen with two device pixels per logical pixel: its client area shows each
// pixel the program drew as a sharp 2 x 2 block.
#include <QImage>

#include "platform/user/window_widgets.h"
#include "tests/platform/platform_fixture.h"

namespace {

class HiDpi : public PlatformTest {};

TEST_F(HiDpi, EachClientPixelIsShownAsASharpBlockAtScaleTwo) {
    HWND hwnd = MakeWindow();
    ASSERT_NE(hwnd, nullptr);
    TestRunUntilIdle();
    // A pattern of single pixels that any smoothing would blend: a checkerboard of two
    // colours with a few lone dots of a third.
    constexpr int kSize = 40; // pixels
    HDC dc = GetDC(hwnd);
    ASSERT_NE(dc, nullptr);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            SetPixel(dc, x, y, (x + y) % 2 ? RGB(255, 255, 255) : RGB(0, 0, 56));
    for (int i = 3; i < kSize; i += 7)
        SetPixel(dc, i, (i * 5) % kSize, RGB(255, 0, 0));
    ReleaseDC(hwnd, dc);
    TestRunUntilIdle();

    PlatWindow* w = LiveWindow(hwnd);
    ASSERT_TRUE(w && w->client);
    QImage shown(kSize * 2, kSize * 2, QImage::Format_RGB32);
    shown.setDevicePixelRatio(2);
    shown.fill(Qt::green);
    w->client->render(&shown, QPoint(), QRegion(0, 0, kSize, kSize));
    int wrong = 0;
    dc = GetDC(hwnd);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const COLORREF drawn = TestGetPixel(dc, x, y);
            const QRgb want = qRgb(GetRValue(drawn), GetGValue(drawn), GetBValue(drawn));
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    wrong += shown.pixel(2 * x + dx, 2 * y + dy) != want;
        }
    ReleaseDC(hwnd, dc);
    EXPECT_EQ(wrong, 0);
}

} // namespace
