// System values: work area, non-client metrics, device caps, metrics, version, local memory.
#include <sys/utsname.h>

#include <cstdlib>

#include "tests/platform/gdi_fixture.h"

namespace {

using GdiSystem = GdiTest;

TEST_F(GdiSystem, WorkAreaLiesOnTheScreen) {
    RECT area{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0));
    EXPECT_GT(area.right - area.left, 0);
    EXPECT_GT(area.bottom - area.top, 0);
    // The work area may be smaller than the screen, where panels take space, but not larger, hence
    // the bounds instead of equality.
    EXPECT_LE(area.right - area.left, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_LE(area.bottom - area.top, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETWORKAREA, 0, nullptr, 0));
    // The buffer is valid here, so it is the unknown action code that gets refused; the line above
    // tests the reverse, a known action without a buffer.
    EXPECT_FALSE(SystemParametersInfoA(0x1234, 0, &area, 0));
}

TEST_F(GdiSystem, NonClientMetricsGiveCaptionAndStatusFont) {
    // The record is five 60-byte LOGFONTA fields and ten 4-byte integers: 300 + 40 = 340. Padding
    // or a widened field would stop the build here.
    static_assert(sizeof(NONCLIENTMETRICSA) == 340);
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    EXPECT_EQ(metrics.cbSize, 340u);
    EXPECT_GE(metrics.iCaptionHeight, 18);
    EXPECT_LE(metrics.iCaptionHeight, 30);
    // Two calls report the caption height, and a program may combine them in its layout, so they
    // have to agree.
    EXPECT_EQ(metrics.iCaptionHeight, GetSystemMetrics(SM_CYCAPTION));
    // The status font: a character height, given as a negative height, of a readable size.
    EXPECT_LE(metrics.lfStatusFont.lfHeight, -8);
    EXPECT_GE(metrics.lfStatusFont.lfHeight, -40);
    EXPECT_GE(metrics.lfStatusFont.lfWidth, 0);
    // The record's size must be stated.
    NONCLIENTMETRICSA unsized{};
    // The size argument is right and only `cbSize` is 0, so this shows that the field itself is
    // checked.
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof unsized, &unsized, 0));
}

TEST_F(GdiSystem, DeviceCapsGiveTheScreenSize) {
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(GetDeviceCaps(screen, VERTRES), GetSystemMetrics(SM_CYSCREEN));
    EXPECT_GT(GetDeviceCaps(screen, HORZRES), 0);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), 16);
    EXPECT_EQ(GetSystemMetrics(SM_CYSMICON), 16);
}

TEST_F(GdiSystem, VersionCarriesTheKernelMajorAndMinor) {
    utsname name{};
    ASSERT_EQ(uname(&name), 0);
    char* end = nullptr;
    // strtoul stops at the first dot and leaves `end` on it, so `end + 1` starts the minor number.
    // A release of "6.8.0" gives 6, then 8.
    const unsigned long major = std::strtoul(name.release, &end, 10);
    const unsigned long minor = std::strtoul(end + 1, nullptr, 10);
    const DWORD version = GetVersion();
    // The major number sits in the lowest byte and the minor in the next, so 6.8 reads as 0x0806
    // in the low word. Each has to be below 256 to fit its byte.
    EXPECT_EQ(version & 0xFF, major);
    EXPECT_EQ((version >> 8) & 0xFF, minor);
}

TEST_F(GdiSystem, LocalMemoryIsZeroedAndFreedOnce) {
    auto* block = static_cast<unsigned char*>(LocalAlloc(LMEM_ZEROINIT, 620 * 4 + 4));
    ASSERT_NE(block, nullptr);
    int nonzero = 0;
    for (int i = 0; i < 620 * 4 + 4; ++i)
        nonzero += block[i] != 0;
    EXPECT_EQ(nonzero, 0);
    // LocalFree returns null on success and the handle itself on failure, which is the reverse of
    // what a pointer result usually suggests.
    EXPECT_EQ(LocalFree(block), nullptr);
    EXPECT_EQ(LocalFree(block), block); // a second free is refused
    int local = 0;
    // An address that LocalAlloc did not hand out comes back unchanged and must not reach the
    // underlying allocator.
    EXPECT_EQ(LocalFree(&local), &local);
    // For null, both outcomes look the same: the result is null either way.
    EXPECT_EQ(LocalFree(nullptr), nullptr);
}

} // namespace

namespace {

// Before the application starts, fonts cannot be measured: text is refused, the rest works.
// Run in a fresh process (the other tests start the application).
TEST(GdiBeforeTheApplication, ShapesDrawTextIsRefusedNothingAborts) {
    // The threadsafe style runs the test program anew for the child instead of only forking, so
    // the child does not inherit an application that an earlier test started.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A failed expectation inside the child would not reach the parent, so the child folds its
    // three results into the exit code. An abort also fails the test, since it is not an exit with
    // code 0.
    EXPECT_EXIT(
        {
            HDC dc = CreateCompatibleDC(nullptr);
            HBITMAP bitmap = CreateCompatibleBitmap(dc, 8, 8);
            HGDIOBJ first = SelectObject(dc, bitmap);
            SelectObject(dc, GetStockObject(BLACK_BRUSH));
            const bool shapes = Ellipse(dc, 0, 0, 8, 8) && TestGetPixel(dc, 4, 4) == RGB(0, 0, 0);
            const bool text = TextOutA(dc, 0, 0, "x", 1);
            NONCLIENTMETRICSA metrics{};
            metrics.cbSize = sizeof metrics;
            const bool values =
                SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) &&
                metrics.lfStatusFont.lfHeight < 0;
            SelectObject(dc, first);
            DeleteObject(bitmap);
            DeleteDC(dc);
            std::exit(shapes && !text && values ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
