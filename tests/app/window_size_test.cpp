// The main window follows its size: the maximized start keeps the work area's layout; once
// the window is restored or resized, each client size gets the client-size layout, new frame
// surfaces and a frame whose data panel, whole data lines and hint line are on screen, with
// no strip of the background below the panels.
#include "tests/app/app_window_fixture.h"

#include <algorithm>
#include <string>

#include "view/colours.h"
#include "view/geometry.h"
#include "view/glyphs.h"
#include "view/scene.h"

namespace {

unsigned CutTo10(unsigned v) {
    return v - v % 10;
}

struct Layout {
    unsigned width, height, hMargin, vMargin, hCenter, vCenter;
};

Layout Current() {
    return {width, height, hMargin, vMargin, hCenter, vCenter};
}

// The client-size rule written out: the settings-change rule's 3/4 x 3/4 scene area, no wider
// than leaves the data panel its room.
Layout ClientRule(unsigned w, unsigned h, unsigned room) {
    Layout l{
        w, h, std::min(CutTo10(3 * w / 4), CutTo10(w > room ? w - room : 0)), CutTo10(3 * h / 4),
        0, 0};
    l.hCenter = CutTo10(l.hMargin / 2);
    l.vCenter = l.vMargin / 2 - (l.hMargin / 2) % 10;
    return l;
}

void ExpectLayout(const Layout& got, const Layout& want, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    EXPECT_EQ(got.hMargin, want.hMargin);
    EXPECT_EQ(got.vMargin, want.vMargin);
    EXPECT_EQ(got.hCenter, want.hCenter);
    EXPECT_EQ(got.vCenter, want.vCenter);
}

class WindowSizeTest : public AppWindowTest {
  protected:
    // The window restored and given this outer size (menu bar included), as a person
    // dragging its frame would; returns the client size it got.
    SIZE Resize(int outerWidth, int outerHeight) {
        ShowWindow(window->hWnd, SW_RESTORE);
        MoveWindow(window->hWnd, 0, 0, outerWidth, outerHeight, TRUE);
        TestRunUntilIdle();
        return Client();
    }

    SIZE Client() {
        RECT r{};
        GetClientRect(window->hWnd, &r);
        return SIZE{r.right - r.left, r.bottom - r.top};
    }

    // A WM_SIZE as the platform posts it, dispatched.
    void SendSize(UINT kind, int w, int h) {
        PostMessageA(window->hWnd, WM_SIZE, kind,
                     MAKELPARAM(static_cast<WORD>(w), static_cast<WORD>(h)));
        TestRunUntilIdle();
    }

    unsigned Room() const { return GravityWindowTesting::DataPanelRoom(*window); }
    Layout Rule(unsigned w, unsigned h) const { return ClientRule(w, h, Room()); }
    unsigned MinWidth() const {
        return MinimumLayoutWidth(static_cast<unsigned>(window->hInc), Room());
    }
    // What a client of this size shows of the panels: no strip of the background below them
    // (its last rows are the panels' colour and border), the message panel beside the data
    // panel (when the frame has room for it) with its top border whole below the page's last
    // data line, the key help inside its panel, and, with `wholeLines`, every data line of the page
    // whole across (the z column ends inside the data panel's border).
    void ExpectWholePanels(SIZE client, bool wholeLines = true) {
        const int bar = window->barHeight;
        const int split = static_cast<int>(hMargin) + window->hInc;
        const int rows = 3;
        const int left =
            CountWindowPixels(shade[PANEL_BRUSH], 0, client.cy - rows, split, client.cy) +
            CountWindowPixels(shade[PANEL_PEN], 0, client.cy - rows, split, client.cy);
        EXPECT_EQ(left, rows * split) << "below the left message panel";
        const int panelTop = DataPanelBottom();
        const int frameBottom = static_cast<int>(height) - bar;
        if (panelTop + 2 < std::min(frameBottom, static_cast<int>(client.cy) - bar)) {
            const int top = CountWindowPixels(shade[PANEL_PEN], split, bar + panelTop, client.cx,
                                              bar + panelTop + 1);
            EXPECT_EQ(top, client.cx - split) << "the top border of the panel below the data";
            const int right = CountWindowPixels(shade[PANEL_BRUSH], split + 1, client.cy - rows,
                                                client.cx - 1, client.cy - 1) +
                              CountWindowPixels(shade[PANEL_PEN], split + 1, client.cy - rows,
                                                client.cx - 1, client.cy - 1);
            EXPECT_EQ(right, (rows - 1) * (client.cx - split - 2)) << "below the right panel";
        }
        // The hint line's longest text, the key help, ends inside its panel.
        ASSERT_NE(msgStatus, nullptr);
        EXPECT_LE(msgStatus->pos.x + LabelMeasure().Width(window->strings[SLOT_KEY_HELP]),
                  split - 1)
            << "the key help";
        HDC dc = GetDC(window->hWnd);
        HFONT font = MakeLabelFont();
        HGDIOBJ old = SelectObject(dc, font);
        const int start = static_cast<int>(hMargin) + 2 * window->hInc - DATA_LABEL_MARK;
        int widest = 0, lines = 0;
        for (Mass* m = window->massList->head; m; m = m->next) {
            if (m->IsTextLine() || m->id < pageBase || m->id >= pageBase + DATA_LINES_PER_PAGE)
                continue;
            char line[DATA_LINE_CHARS];
            const int n = FormatDataLine(*m, line);
            SIZE extent{};
            GetTextExtentPoint32A(dc, line, n, &extent);
            widest = std::max(widest, start + static_cast<int>(extent.cx));
            ++lines;
        }
        SelectObject(dc, old);
        DeleteObject(font);
        ReleaseDC(window->hWnd, dc);
        EXPECT_EQ(lines, DATA_LINES_PER_PAGE);
        if (wholeLines)
            EXPECT_LT(widest, client.cx - 1) << "the widest data line of the page";
    }

    unsigned MinHeight() const {
        return MinimumLayoutHeight(static_cast<unsigned>(window->barHeight),
                                   static_cast<unsigned>(window->vInc));
    }
};

TEST_F(WindowSizeTest, TheMaximizedStartKeepsTheStartupLayout) {
    ASSERT_TRUE(IsZoomed(window->hWnd));
    const Layout startup = Current();
    const int area = window->workArea.right - window->workArea.left;
    EXPECT_EQ(startup.hMargin, CutTo10(7 * static_cast<unsigned>(area) / 10));
    HBITMAP frame = aDCBitMap;

    // Whatever size a desktop gives the maximized window (a title bar, a panel), the layout
    // stays the one made for the work area.
    const SIZE client = Client();
    for (SIZE s : {client, SIZE{client.cx, client.cy - 19}, SIZE{1200, 700}}) {
        SendSize(SIZE_MAXIMIZED, s.cx, s.cy);
        ExpectLayout(Current(), startup, std::to_string(s.cx) + "x" + std::to_string(s.cy));
    }
    // A size reported restored while the desktop still shows the window maximized (an
    // earlier size, queued before the maximize) changes nothing either.
    SendSize(SIZE_RESTORED, 400, 300);
    ExpectLayout(Current(), startup, "stale restored size");
    EXPECT_EQ(aDCBitMap, frame);
    EXPECT_FALSE(GravityWindowTesting::LayoutFollowsClient(*window));
}

TEST_F(WindowSizeTest, EachClientSizeGetsTheClientLayoutWithEveryStripOnScreen) {
    const int bar = window->barHeight;
    struct Case {
        int outerWidth, outerHeight;
    };
    const Case cases[] = {{1000, 600}, {1366, 700}, {1280, 1000}, {800, 520},
                          {1000, 600}, {900, 560},  {640, 540}};
    for (const Case& c : cases) {
        const SIZE client = Resize(c.outerWidth, c.outerHeight);
        const std::string at = std::to_string(client.cx) + "x" + std::to_string(client.cy);
        SCOPED_TRACE(at);
        ASSERT_FALSE(IsZoomed(window->hWnd));
        ASSERT_GE(static_cast<unsigned>(client.cx), MinWidth());
        ASSERT_GE(static_cast<unsigned>(client.cy), MinHeight());
        ExpectLayout(Current(),
                     Rule(static_cast<unsigned>(client.cx), static_cast<unsigned>(client.cy)),
                     "layout");
        EXPECT_EQ(window->statusTextX, client.cx / 6);

        // The frame covers the client area below the tool bar.
        int fw = 0, fh = 0;
        ASSERT_TRUE(TestGetBitmapSize(aDCBitMap, &fw, &fh));
        EXPECT_EQ(fw, client.cx);
        EXPECT_EQ(fh, client.cy - bar);

        // The data panel's right edge is the client's last column: its border shows there,
        // whole (no data line runs over it), and the one of the message panel below it.
        const int border =
            CountWindowPixels(shade[PANEL_PEN], client.cx - 1, bar, client.cx, client.cy);
        EXPECT_EQ(border, client.cy - bar);
        ExpectWholePanels(client);

        // The hint line lies inside the left message panel, which is on screen: its text
        // (in the backdrop colour) is the only backdrop inside that panel.
        const int top = static_cast<int>(vMargin) + 24;
        const int bottom = static_cast<int>(height) - 3 * bar;
        const int split = static_cast<int>(hMargin) + window->hInc;
        ASSERT_NE(msgStatus, nullptr);
        EXPECT_GE(msgStatus->pos.y, top);
        EXPECT_LE(msgStatus->pos.y + window->vInc, bottom);
        EXPECT_GE(msgStatus->pos.x, 0);
        EXPECT_LE(bottom + bar, client.cy);
        const int hint = CountWindowPixels(backdrop, 1, bar + top + 1, split - 1, bar + bottom - 1);
        EXPECT_GT(hint, 200);
    }
}

TEST_F(WindowSizeTest, TheMaximizedStartKeepsTheDesktopLayoutsMessagePanels) {
    // The work area's layout, not one made for the client: the message panels end three bars
    // above the work area's bottom, as on every desktop layout.
    const SIZE client = Client();
    DrawCurrentFrame(*window);
    EXPECT_FALSE(clientLayout);
    const int bar = window->barHeight;
    const int split = static_cast<int>(hMargin) + window->hInc;
    const int edge = bar + static_cast<int>(height) - 3 * bar - 1; // the panels' bottom border
    ASSERT_LT(edge + 1, static_cast<int>(client.cy));
    EXPECT_EQ(CountWindowPixels(shade[PANEL_PEN], 0, edge, split, edge + 1), split);
    // Below it the background picture shows, not the panel's fill.
    EXPECT_LT(CountWindowPixels(shade[PANEL_BRUSH], 0, edge + 1, split, edge + 2), split / 10)
        << "the left panel ends at its border";
}

TEST_F(WindowSizeTest, TheWindowCannotBeMadeSmallerThanTheSmallestLayout) {
    for (SIZE outer : {SIZE{700, 400}, SIZE{200, 150}, SIZE{1200, 300}, SIZE{300, 900}}) {
        const SIZE client = Resize(outer.cx, outer.cy);
        SCOPED_TRACE(std::to_string(outer.cx) + "x" + std::to_string(outer.cy));
        EXPECT_GE(static_cast<unsigned>(client.cx), MinWidth());
        EXPECT_GE(static_cast<unsigned>(client.cy), MinHeight());
        EXPECT_TRUE(static_cast<unsigned>(client.cx) == MinWidth() ||
                    static_cast<unsigned>(client.cy) == MinHeight());
        ExpectLayout(Current(),
                     Rule(static_cast<unsigned>(client.cx), static_cast<unsigned>(client.cy)),
                     "layout");
    }
}

TEST_F(WindowSizeTest, BelowTheMinimumTheLayoutStopsShrinking) {
    // A client smaller than the window's minimum (a screen smaller than that, or a stored
    // size laid out before the window has it) gets the smallest layout, never less.
    for (SIZE client : {SIZE{600, 381}, SIZE{200, 150}, SIZE{1200, 300}, SIZE{0, 0}}) {
        SCOPED_TRACE(std::to_string(client.cx) + "x" + std::to_string(client.cy));
        GravityWindowTesting::FitLayoutToClient(*window, client.cx, client.cy);
        const unsigned w = std::max(static_cast<unsigned>(client.cx), MinWidth());
        const unsigned h = std::max(static_cast<unsigned>(client.cy), MinHeight());
        ExpectLayout(Current(), Rule(w, h), "layout at the minimum");
        EXPECT_GE(hCenter, 15 * hinc); // the vertical scale labels start inside the scene
        int fw = 0, fh = 0;
        ASSERT_TRUE(TestGetBitmapSize(aDCBitMap, &fw, &fh));
        EXPECT_EQ(fw, static_cast<int>(w));
        EXPECT_EQ(fh, static_cast<int>(h) - window->barHeight);
        ASSERT_NE(msgStatus, nullptr);
        EXPECT_GE(msgStatus->pos.y, static_cast<int>(vMargin) + 24);
        EXPECT_LE(msgStatus->pos.y + window->vInc,
                  static_cast<int>(height) - 3 * window->barHeight);
    }
}

TEST_F(WindowSizeTest, MinimizingKeepsTheLayoutAndTheSameSizeRebuildsNothing) {
    const SIZE client = Resize(1000, 600);
    const Layout fitted = Current();
    HBITMAP frame = aDCBitMap;
    SendSize(SIZE_MINIMIZED, 0, 0);
    ExpectLayout(Current(), fitted, "minimized");
    SendSize(SIZE_RESTORED, client.cx, client.cy);
    ExpectLayout(Current(), fitted, "back at the same size");
    EXPECT_EQ(aDCBitMap, frame);
}

TEST_F(WindowSizeTest, MaximizedAgainTheLayoutFollowsTheNewClientSize) {
    Resize(1000, 600);
    ShowWindow(window->hWnd, SW_SHOWMAXIMIZED);
    TestRunUntilIdle();
    ASSERT_TRUE(IsZoomed(window->hWnd));
    const SIZE client = Client();
    ExpectLayout(Current(),
                 Rule(static_cast<unsigned>(client.cx), static_cast<unsigned>(client.cy)),
                 "maximized after a resize");
}

TEST_F(WindowSizeTest, AWorkAreaChangeKeepsAResizedWindowsOwnLayout) {
    const SIZE client = Resize(1000, 600);
    window->workArea = RECT{0, 0, 1600, 900};
    window->GetNewMemDC();
    ExpectLayout(Current(),
                 Rule(static_cast<unsigned>(client.cx), static_cast<unsigned>(client.cy)),
                 "after the work area changed");
}

} // namespace
