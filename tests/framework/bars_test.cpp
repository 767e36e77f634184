// The tool-bar and status-bar strips, the status texts and the default paint.
#include <cstring>
#include <string>

#include "framework_fixture.h"
#include "view/colours.h"

namespace {

// Tests the bars by drawing into memory canvases and comparing pixels with the bitmaps they came
// from. SetUp starts a real window, fixes the bar sizes and calls Size, which builds the two strip
// bitmaps that later tests read. BlastStatusLine and DrawToolBar copy those strips to a device
// context, and SetStatus writes the texts over the status strip. A canvas holding just the strip
// serves as the baseline, so whatever differs from it must be text. Handlers are called directly,
// so each test controls when a strip is rebuilt or painted.
class FrameworkBars : public FrameworkTest {
  protected:
    // The flags and heights must be set before Size, because the strips are built from them. The
    // client rectangle starts at 0,0, so its right and bottom serve as width and height in the
    // tests.
    void SetUp() override {
        ASSERT_TRUE(window.Start());
        TestRunUntilIdle();
        window.statusLineOn = 1;
        window.toolBarOn = 1;
        window.barHeight = 18;
        window.textHeight = 11;
        GetClientRect(window.hWnd, &client);
        window.Size(WM_SIZE, 0, 0);
    }
    static void BitmapSize(HBITMAP b, int* w, int* h) {
        *w = *h = -1;
        // The -1 set beforehand matches no real size, so values from an earlier call cannot pass
        // for this one's.
        TestGetBitmapSize(b, w, h);
    }
    TestWindow window;
    RECT client{};
};

TEST_F(FrameworkBars, SizeBuildsA20RowStatusStripAndABarHeightToolStrip) {
    // Two bar heights show that the tool strip follows barHeight (18, then 24) while the status
    // strip stays at 20 rows.
    for (int barHeight : {18, 24}) {
        window.barHeight = barHeight;
        window.Size(WM_SIZE, 0, 0);
        int w = 0, h = 0;
        BitmapSize(window.hStatusBitmap, &w, &h);
        EXPECT_EQ(w, client.right);
        EXPECT_EQ(h, 20) << "barHeight " << barHeight;
        BitmapSize(window.hToolBarBitmap, &w, &h);
        EXPECT_EQ(w, client.right);
        EXPECT_EQ(h, barHeight);
    }
}

TEST_F(FrameworkBars, ToolStripHasBothCapsAndAStretchedMiddle) {
    HBITMAP picture = LoadResourceBitmap(TOOLBAR_STRIP_BITMAP);
    ASSERT_NE(picture, nullptr);
    const int right = client.right;
    // The first, middle and last rows of an 18-row bar.
    for (int y : {0, 9, 17}) {
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(TestGetBitmapPixel(window.hToolBarBitmap, i, y),
                      TestGetBitmapPixel(picture, i, y))
                << "left cap " << i << "," << y;
            // The picture's columns 59 to 63 must land in the strip's last five columns, right - 5
            // to right - 1.
            EXPECT_EQ(TestGetBitmapPixel(window.hToolBarBitmap, right - 5 + i, y),
                      TestGetBitmapPixel(picture, 59 + i, y))
                << "right cap " << i << "," << y;
        }
    }
    // The middle comes from the picture's (6, 0, 20 x 20); its columns are alike.
    EXPECT_EQ(TestGetBitmapPixel(window.hToolBarBitmap, right / 2, 0),
              TestGetBitmapPixel(picture, 10, 0));
    DeleteObject(picture);
}

TEST_F(FrameworkBars, SecondSizeChangeReleasesTheFirstPair) {
    // Hold the first pair in contexts of our own so their handles stay distinct; a strip
    // the framework released is then refused by every call.
    HBITMAP firstStatus = window.hStatusBitmap, firstTool = window.hToolBarBitmap;
    MemoryCanvas holdStatus(1, 1), holdTool(1, 1);
    // SelectObject returns the bitmap that was selected before. It is kept so that it can be put
    // back at the end.
    HGDIOBJ a = SelectObject(holdStatus.dc, firstStatus);
    HGDIOBJ b = SelectObject(holdTool.dc, firstTool);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Shows that the handle is valid now, so the 0 expected after the resize really means that it
    // was released.
    ASSERT_GT(GetObjectA(firstStatus, 0, nullptr), 0);

    MoveWindow(window.hWnd, 0, 0, 500, 320, FALSE);
    TestRunUntilIdle();
    // Called directly so that the strips are rebuilt for the new client width whatever messages
    // the move produced.
    window.Size(WM_SIZE, 0, 0);
    EXPECT_EQ(GetObjectA(firstStatus, 0, nullptr), 0) << "first status strip released";
    EXPECT_EQ(GetObjectA(firstTool, 0, nullptr), 0) << "first tool strip released";
    RECT now{};
    GetClientRect(window.hWnd, &now);
    int w = 0, h = 0;
    BitmapSize(window.hStatusBitmap, &w, &h);
    EXPECT_EQ(w, now.right);
    BitmapSize(window.hToolBarBitmap, &w, &h);
    EXPECT_EQ(w, now.right);
    // The canvases get their own bitmaps back before they are destroyed.
    SelectObject(holdStatus.dc, a);
    SelectObject(holdTool.dc, b);
}

TEST_F(FrameworkBars, StatusStripShowsItsFirstBarHeightRowsAtTheBottom) {
    MemoryCanvas canvas(client.right, client.bottom);
    window.BlastStatusLine(canvas.dc);
    // The strip has 20 rows but the bar shows 18. Row 0 lands at bottom - 18 and row 17 at bottom
    // - 1, so strip rows 18 and 19 have no place on screen.
    for (int row : {0, 9, 17})
        EXPECT_EQ(canvas.At(client.right / 3, client.bottom - 18 + row),
                  TestGetBitmapPixel(window.hStatusBitmap, client.right / 3, row))
            << row;
}

TEST_F(FrameworkBars, ToolBarIsDrawnOnlyWhenOn) {
    MemoryCanvas on(client.right, client.bottom), off(client.right, client.bottom);
    window.DrawToolBar(on.dc);
    window.toolBarOn = 0;
    window.DrawToolBar(off.dc);
    const COLORREF strip = TestGetBitmapPixel(window.hToolBarBitmap, 30, 2);
    EXPECT_EQ(on.At(30, 2), strip);
    EXPECT_NE(off.At(30, 2), strip);
    // Row 40 lies below the 18-row bar, so it shows what a pixel looks like where no tool bar is
    // drawn.
    EXPECT_EQ(off.At(30, 2), TestGetPixel(off.dc, 30, 40)) << "untouched";
}

// The first column in [x0, width) where two canvases differ, or -1.
int FirstDifference(const MemoryCanvas& a, const MemoryCanvas& b, int x0, int width, int y0,
                    int y1) {
    // Columns are the outer loop, so the result is the leftmost difference on any row and not the
    // first one met on the top row. Both width and y1 are exclusive.
    for (int x = x0; x < width; ++x)
        for (int y = y0; y < y1; ++y)
            if (a.At(x, y) != b.At(x, y))
                return x;
    return -1;
}

TEST_F(FrameworkBars, StatusLineOffDrawsNothingAndKeepsTheTexts) {
    MemoryCanvas canvas(client.right, client.bottom), blank(client.right, client.bottom);
    // The three texts are given in the order left, centre, right, so "before" ends up in
    // statusText.
    window.SetStatus(canvas.dc, "left", "before", "right");
    window.statusLineOn = 0;
    MemoryCanvas after(client.right, client.bottom);
    window.SetStatus(after.dc, "L2", "after", "R2");
    window.SetStatus(after.dc, "after");
    // These forms take no device context and report 0 when the line is off.
    EXPECT_EQ(window.SetStatus("after"), 0);
    EXPECT_EQ(window.SetStatus("a", "b", "c"), 0);
    EXPECT_STREQ(window.statusText, "before");
    EXPECT_STREQ(window.statusLeftText, "left");
    EXPECT_STREQ(window.statusRightText, "right");
    EXPECT_EQ(FirstDifference(after, blank, 0, client.right, 0, client.bottom), -1);
}

TEST_F(FrameworkBars, StatusTextsGoToTheirPlacesWhateverTheirLength) {
    MemoryCanvas strip(client.right, client.bottom);
    window.BlastStatusLine(strip.dc);
    const int y0 = client.bottom - window.barHeight, y1 = client.bottom;
    // Integer division: with statusTextX = 133 the centre text starts at 133 + 13 = 146. In a
    // client area 500 wide the right text starts at 500 + 13 - 133 = 380.
    const int centreX = window.statusTextX + window.statusTextX / 10;
    const int rightX = client.right + window.statusTextX / 10 - window.statusTextX;
    int firstRight[2] = {};
    const char* rights[2] = {"W", "WWWWWW"};
    for (int i = 0; i < 2; ++i) {
        MemoryCanvas canvas(client.right, client.bottom);
        window.SetStatus(canvas.dc, "", "", rights[i]);
        // The search starts at half the width, so only the right-hand text can be found.
        firstRight[i] = FirstDifference(canvas, strip, client.right / 2, client.right, y0, y1);
        EXPECT_STREQ(window.statusRightText, rights[i]);
    }
    // One letter and six letters must start in the same column, which rules out right-aligned or
    // centred text.
    EXPECT_EQ(firstRight[0], firstRight[1]);
    EXPECT_GE(firstRight[0], rightX);
    // The three pixels allow for the blank margin a font may leave before the first stroke of a
    // letter.
    EXPECT_LE(firstRight[0], rightX + 3);

    MemoryCanvas centre(client.right, client.bottom);
    window.SetStatus(centre.dc, "middle");
    EXPECT_STREQ(window.statusText, "middle");
    const int first = FirstDifference(centre, strip, 0, client.right, y0, y1);
    EXPECT_GE(first, centreX);
    EXPECT_LE(first, centreX + 3);
}

TEST_F(FrameworkBars, StatusTextIsColourZeroOnLightGreyWhenTheBackgroundIsOpaque) {
    MemoryCanvas strip(client.right, client.bottom), canvas(client.right, client.bottom);
    window.BlastStatusLine(strip.dc);
    // In OPAQUE mode GDI fills the cell behind each letter with the background colour, so the text
    // leaves both ink and grey pixels.
    SetBkMode(canvas.dc, OPAQUE);
    window.SetStatus(canvas.dc, "WWW");
    int ink = 0, grey = 0, other = 0;
    for (int x = 0; x < client.right; ++x)
        for (int y = client.bottom - window.barHeight; y < client.bottom; ++y) {
            const COLORREF c = canvas.At(x, y);
            // A pixel equal to the bare strip tells nothing about the text, so it is not counted.
            if (c == strip.At(x, y))
                continue;
            // Each comparison yields 0 or 1 and is added to its counter.
            ink += c == shade[0];
            grey += c == 0xC0C0C0u;
            other += c != shade[0] && c != 0xC0C0C0u;
        }
    EXPECT_GT(ink, 10);
    EXPECT_GT(grey, 10);
    // With no third colour, the letters must have hard edges; smoothed text would add in-between
    // shades.
    EXPECT_EQ(other, 0);
}

TEST_F(FrameworkBars, DefaultPaintShowsTheSplashTheToolBarTheNoteAndTheStatus) {
    window.hOpenerBitmap = LoadResourceBitmap(SPLASH_BITMAP);
    ASSERT_NE(window.hOpenerBitmap, nullptr);
    // BeginPaint clips drawing to the invalid region. Marking the whole client area invalid lets a
    // paint started by a direct call reach all of it.
    InvalidateRect(window.hWnd, nullptr, FALSE);
    window.Paint(WM_PAINT, 0, 0);
    HDC dc = GetDC(window.hWnd);
    const int x = client.right - 40, y = client.bottom / 2;
    // The splash starts below the tool bar, so client row 100 shows its row 82 when the bar is 18
    // high.
    EXPECT_EQ(TestGetPixel(dc, x, y),
              TestGetBitmapPixel(window.hOpenerBitmap, x, y - window.barHeight))
        << "splash";
    EXPECT_EQ(TestGetPixel(dc, client.right / 2, 3),
              TestGetBitmapPixel(window.hToolBarBitmap, client.right / 2, 3))
        << "tool bar";
    EXPECT_STREQ(window.statusText, "default status");
    int noteDiffers = 0, noteInk = 0;
    // A box of 180 by 14 pixels around the note. Pixels that still match the splash are skipped,
    // so what remains was written over it.
    for (int nx = 20; nx < 200; ++nx)
        for (int ny = 20; ny < 34; ++ny) {
            const COLORREF c = TestGetPixel(dc, nx, ny);
            if (c == TestGetBitmapPixel(window.hOpenerBitmap, nx, ny - window.barHeight))
                continue;
            ++noteDiffers;
            noteInk += c == shade[3];
        }
    EXPECT_GT(noteDiffers, 20) << "the note is written over the splash";
    EXPECT_EQ(noteInk, noteDiffers) << "in colour 3, on a transparent background";
    ReleaseDC(window.hWnd, dc);
}

} // namespace
