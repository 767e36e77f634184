// A window on a screen with more device pixels than logical pixels. Rendered at twice the
// resolution, a client area of one device pixel per logical pixel shows each pixel as a sharp
// 2 x 2 block. Run again with QT_SCALE_FACTOR=2 (the tests named "scale2."), the window's
// backing holds the screen's device pixels, the program still sees logical pixels only, and
// the client shows the backing pixel for pixel.
#include <QImage>

#include <cstdlib>
#include <cstring>

#include "platform/internal.h"
#include "platform/user/window_widgets.h"
#include "tests/platform/platform_fixture.h"

namespace {

class HiDpi : public PlatformTest {};

// The scale the run's screen has: 2 under QT_SCALE_FACTOR=2, else 1.
int ExpectedScale() {
    const char* factor = std::getenv("QT_SCALE_FACTOR");
    return factor && std::atof(factor) >= 1.5 ? static_cast<int>(std::atof(factor) + 0.5) : 1;
}

TEST_F(HiDpi, TheBackingHoldsTheScreensDevicePixelsAndTheProgramSeesLogicalOnes) {
    const int scale = ExpectedScale();
    std::vector<RECT> painted;
    Hook() = [&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT* result) {
        if (msg != WM_PAINT)
            return false;
        PAINTSTRUCT ps{};
        if (BeginPaint(h, &ps)) {
            painted.push_back(ps.rcPaint);
            EndPaint(h, &ps);
        }
        *result = 0;
        return true;
    };
    HWND hwnd = MakeWindow();
    ASSERT_NE(hwnd, nullptr);
    TestRunUntilIdle();
    PlatWindow* w = LiveWindow(hwnd);
    ASSERT_TRUE(w && w->client);
    RECT client{};
    ASSERT_TRUE(GetClientRect(hwnd, &client));
    EXPECT_EQ(client.right, w->client->width());
    EXPECT_EQ(client.bottom, w->client->height());
    EXPECT_EQ(w->backing.width(), client.right * scale);
    EXPECT_EQ(w->backing.height(), client.bottom * scale);
    ASSERT_FALSE(painted.empty());
    EXPECT_EQ(painted.back().right, client.right);
    EXPECT_EQ(painted.back().bottom, client.bottom);
    for (const Seen& s : Of(WM_SIZE)) {
        EXPECT_EQ(LOWORD(static_cast<uintptr_t>(s.lParam)), client.right);
        EXPECT_EQ(HIWORD(static_cast<uintptr_t>(s.lParam)), client.bottom);
    }
    // Bitmaps made for the window hold its device pixels; their sizes are logical.
    HDC dc = GetDC(hwnd);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 100, 40);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(ScaleOf(Lookup<PlatBitmap>(bitmap)->image), scale);
    BITMAP bm{};
    ASSERT_TRUE(GetObjectA(bitmap, sizeof bm, &bm));
    EXPECT_EQ(bm.bmWidth, 100);
    EXPECT_EQ(bm.bmHeight, 40);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP second = CreateCompatibleBitmap(memory, 10, 10);
    EXPECT_EQ(ScaleOf(Lookup<PlatBitmap>(second)->image), scale);
    DeleteObject(second);
    DeleteDC(memory);
    DeleteObject(bitmap);
    ReleaseDC(hwnd, dc);
}

TEST_F(HiDpi, TheClientShowsTheBackingPixelForPixel) {
    const int scale = ExpectedScale();
    HWND hwnd = MakeWindow();
    ASSERT_NE(hwnd, nullptr);
    TestRunUntilIdle();
    HDC dc = GetDC(hwnd);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkColor(dc, RGB(0, 0, 56));
    const char* text = "T >> 25, T=86400s, 1.496e+08km/su";
    ASSERT_TRUE(TextOutA(dc, 6, 4, text, static_cast<int>(std::strlen(text))));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(GRAY_BRUSH));
    Ellipse(dc, 20, 30, 27, 37);
    SelectObject(dc, oldBrush);
    ReleaseDC(hwnd, dc);
    TestRunUntilIdle();
    PlatWindow* w = LiveWindow(hwnd);
    ASSERT_TRUE(w && w->client);
    constexpr int kWidth = 300, kHeight = 40; // logical pixels
    QImage shown(kWidth * scale, kHeight * scale, QImage::Format_RGB32);
    shown.setDevicePixelRatio(scale);
    shown.fill(Qt::green);
    w->client->render(&shown, QPoint(), QRegion(0, 0, kWidth, kHeight));
    int wrong = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            wrong += shown.pixel(x, y) != w->backing.pixel(x, y);
    EXPECT_EQ(wrong, 0);
}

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
