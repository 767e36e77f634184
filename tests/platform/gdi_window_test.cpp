// Window DCs: drawing lands in the window's persistent backing image.
#include "tests/platform/gdi_fixture.h"

namespace {

LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class GdiWindow : public GdiTest {
  protected:
    void SetUp() override {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = PlainProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "GdiWindowTest";
        RegisterClassExA(&wc);
        hwnd = CreateWindowExA(0, "GdiWindowTest", "gdi", WS_OVERLAPPEDWINDOW, 10, 10, 240, 160,
                               nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(hwnd, nullptr);
        ShowWindow(hwnd, SW_SHOWNORMAL);
        TestRunUntilIdle();
    }
    void TearDown() override {
        if (IsWindow(hwnd))
            DestroyWindow(hwnd);
        TestRunUntilIdle();
    }
    HWND hwnd = nullptr;
};

TEST_F(GdiWindow, DrawingThroughGetDcPersistsInTheClientArea) {
    RECT client{};
    ASSERT_TRUE(GetClientRect(hwnd, &client));
    ASSERT_GT(client.right, 20);
    HDC dc = GetDC(hwnd);
    ASSERT_NE(dc, nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(200, 10, 10));
    SelectObject(dc, brush);
    ASSERT_TRUE(Rectangle(dc, 5, 5, 15, 15));
    EXPECT_EQ(ReleaseDC(hwnd, dc), 1);
    DeleteObject(brush);
    TestRunUntilIdle();
    // A later DC sees the same pixels, with fresh default objects.
    HDC again = GetDC(hwnd);
    EXPECT_EQ(TestGetPixel(again, 10, 10), RGB(200, 10, 10));
    EXPECT_EQ(TestGetPixel(again, 5, 5), RGB(0, 0, 0)); // the default black pen
    EXPECT_EQ(SelectObject(again, GetStockObject(NULL_PEN)), GetStockObject(BLACK_PEN));
    EXPECT_EQ(TestGetPixel(again, client.right, 0), CLR_INVALID);
    EXPECT_EQ(ReleaseDC(hwnd, again), 1);
}

TEST_F(GdiWindow, FrameCopiedFromAMemoryDcLandsBelowTheGivenPoint) {
    Canvas frame(50, 30, RGB(0, 0, 56));
    HDC dc = GetDC(hwnd);
    ASSERT_TRUE(BitBlt(dc, 0, 20, 50, 30, frame.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(TestGetPixel(dc, 0, 20), RGB(0, 0, 56));
    EXPECT_EQ(TestGetPixel(dc, 49, 49), RGB(0, 0, 56));
    EXPECT_NE(TestGetPixel(dc, 0, 19), RGB(0, 0, 56));
    ReleaseDC(hwnd, dc);
}

TEST_F(GdiWindow, DcOfADestroyedWindowRefusesDrawingAndIsStillReleased) {
    HDC dc = GetDC(hwnd);
    ASSERT_NE(dc, nullptr);
    ASSERT_TRUE(DestroyWindow(hwnd));
    TestRunUntilIdle();
    EXPECT_FALSE(Ellipse(dc, 0, 0, 10, 10));
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
    EXPECT_EQ(ReleaseDC(hwnd, dc), 1);
    EXPECT_EQ(GetDC(hwnd), nullptr);
}

} // namespace
