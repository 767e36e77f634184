// Tests of the scene drawing: depth order, camera requests, scale limits, the zoom ratio,
// the shift limit, panels, axes and labels, the context's state and the error report.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/kinds.h"
#include "view/scene.h"
#include "view_fixture.h"

namespace {

Mass* AddStar(MassList& list, int id, double x, double y, double z) {
    Mass* body = new Star(JexPoint(x, y, z, true), JexSize(), 1.0, id, 1.0);
    list.Add(body);
    return body;
}

Mass* AddLine(MassList& list) {
    Mass* line = new Message(JexPoint(5, 5, 0), 300);
    list.Add(line);
    return line;
}

std::vector<Mass*> Sorted(MassList& list) {
    std::vector<Mass*> order(static_cast<size_t>(list.count) + 1, reinterpret_cast<Mass*>(1));
    list.SortByZ(order.data());
    return order;
}

// Draws `text` at (x, y) as the scene draws its labels: in the label font (the stock
// variable-pitch font two units smaller), forecolor on backdrop, in background `mode`.
void DrawInLabelFont(Frame& frame, int x, int y, const char* text, int mode) {
    const HDC dc = frame.mem.hDC;
    LOGFONTA lf{};
    GetObjectA(GetStockObject(ANSI_VAR_FONT), sizeof lf, &lf);
    lf.lfHeight -= 2;
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, mode);
    SetBkColor(dc, backdrop);
    SetTextColor(dc, forecolor);
    TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text)));
    SelectObject(dc, old);
    DeleteObject(font);
}

using SceneTest = ViewTest;

TEST_F(SceneTest, SortPutsTheFarthestFirstAndTextLinesLast) {
    MassList list;
    Mass* a = AddStar(list, 1, 0, 0, 1);
    Mass* m1 = AddLine(list);
    Mass* b = AddStar(list, 2, 0, 0, 5);
    Mass* c = AddStar(list, 3, 0, 0, 1);
    Mass* m2 = AddLine(list);
    Mass* d = AddStar(list, 4, 0, 0, 3);
    Mass* e = AddStar(list, 5, 0, 0, 5);
    // List order from the head: e d m2 c b m1 a. Equal depths keep that order here;
    // the first text line met goes to the very end.
    const std::vector<Mass*> expected = {e, b, d, c, a, m1, m2, nullptr};
    EXPECT_EQ(Sorted(list), expected);
    EXPECT_FALSE(list.errorFlag);
}

TEST_F(SceneTest, SortOfAnEmptyListIsJustTheEnd) {
    MassList list;
    EXPECT_EQ(Sorted(list), std::vector<Mass*>{nullptr});
}

// Shell's method walked literally: every chain to its start, swapping only a strictly
// greater later depth.
void ReferenceShellSort(std::vector<Mass*>& v) {
    const int n = static_cast<int>(v.size());
    for (int gap = n / 2; gap > 0; gap /= 2)
        for (int k = gap; k < n; ++k)
            for (int j = k - gap; j >= 0; j -= gap)
                if (v[j + gap]->pos.fz > v[j]->pos.fz)
                    std::swap(v[j], v[j + gap]);
}

TEST_F(SceneTest, SortMatchesShellsMethodWithTiesAndNaNDepths) {
    std::mt19937 random(12345);
    const double depths[] = {-2.0, 0.0, 0.0, 1.5, 3.0, 3.0, 7.0, NAN};
    for (int round = 0; round < 300; ++round) {
        MassList list;
        const int n = static_cast<int>(random() % 70);
        const bool withNaN = round % 2 == 1;
        for (int i = 0; i < n; ++i) {
            const double z = depths[random() % (withNaN ? 8 : 7)];
            AddStar(list, i + 1, 0, 0, z);
        }
        std::vector<Mass*> expected;
        for (Mass* m = list.head; m; m = m->next)
            expected.push_back(m);
        ReferenceShellSort(expected);
        expected.push_back(nullptr);
        ASSERT_EQ(Sorted(list), expected) << "round " << round << " with " << n << " bodies";
    }
}

TEST_F(SceneTest, SortReportsABodyOfUnknownKind) {
    MassList list;
    AddStar(list, 1, 0, 0, 0);
    AddStar(list, 9, 0, 0, 0)->kind = 7;
    Sorted(list);
    EXPECT_TRUE(list.errorFlag);
    EXPECT_NE(std::strstr(list.errorText, "9"), nullptr);
}

// ---- Requests ------------------------------------------------------------------------------

struct ViewState {
    float lr, ud, z, scale;
    double tilt, turn;
};

ViewState StateOf(const MassList& list) {
    return {LRCount, UDCount, zCount, list.scale, list.tilt, list.turn};
}

void ExpectState(const ViewState& got, const ViewState& want, const std::string& what) {
    EXPECT_EQ(got.lr, want.lr) << what;
    EXPECT_EQ(got.ud, want.ud) << what;
    EXPECT_EQ(got.z, want.z) << what;
    EXPECT_EQ(got.scale, want.scale) << what;
    EXPECT_EQ(got.tilt, want.tilt) << what;
    EXPECT_EQ(got.turn, want.turn) << what;
}

TEST_F(SceneTest, OneCameraRequestPerFrameWithItsStep) {
    struct Case {
        const char* what;
        std::function<void(MassList&)> raise;
        ViewState afterFirst;
        ViewState afterSecond;
    };
    const Case cases[] = {
        {"lrPlus and udPlus: across, then up",
         [](MassList& l) { l.lrPlus = l.udPlus = true; },
         {7, 0, 0, 1, 0, 0},
         {7, 5, 0, 1, 0, 0}},
        {"doubleScale and lrPlus in one frame",
         [](MassList& l) { l.doubleScale = l.lrPlus = true; },
         {7, 0, 0, 2, 0, 0},
         {7, 0, 0, 2, 0, 0}},
        {"resetView first, lrPlus on the next frame",
         [](MassList& l) {
             LRCount = 30;
             UDCount = -20;
             zCount = 8;
             l.scale = 4;
             l.tilt = 2;
             l.turn = -3;
             l.resetView = l.lrPlus = true;
         },
         {0, 0, 0, 1, 0, 0},
         {7, 0, 0, 1, 0, 0}},
        {"fineStep moves by 1",
         [](MassList& l) { l.lrMinus = l.fineStep = true; },
         {-1, 0, 0, 1, 0, 0},
         {-1, 0, 0, 1, 0, 0}},
        {"bigStep moves by ten steps",
         [](MassList& l) { l.udMinus = l.bigStep = true; },
         {0, -50, 0, 1, 0, 0},
         {0, -50, 0, 1, 0, 0}},
        {"depth moves by two steps, bigStep aside",
         [](MassList& l) { l.zPlus = l.bigStep = true; },
         {0, 0, 6, 1, 0, 0},
         {0, 0, 6, 1, 0, 0}},
        {"fine depth step",
         [](MassList& l) { l.zMinus = l.fineStep = true; },
         {0, 0, -1, 1, 0, 0},
         {0, 0, -1, 1, 0, 0}},
        {"modifiers apply only in the frame after them",
         [](MassList& l) {
             l.bigStep = true;
             l.halveScale = true;
             l.udPlus = true;
             l.lrMinus = true;
         },
         {-70, 0, 0, 0.5f, 0, 0},
         {-70, 5, 0, 0.5f, 0, 0}},
        {"tilt and turn",
         [](MassList& l) { l.tiltPlus = l.turnMinus = true; },
         {0, 0, 0, 1, 1, 0},
         {0, 0, 0, 1, 1, -1}},
        {"tiltMinus and turnPlus",
         [](MassList& l) { l.tiltMinus = l.turnPlus = true; },
         {0, 0, 0, 1, -1, 0},
         {0, 0, 0, 1, -1, 1}},
    };
    for (const Case& c : cases) {
        Frame frame;
        MassList list;
        list.hStep = 7;
        list.vStep = 5;
        list.zStep = 3;
        LRCount = UDCount = zCount = 0;
        c.raise(list);
        list.DrawAll(frame.mem);
        ExpectState(StateOf(list), c.afterFirst, std::string(c.what) + ", first frame");
        EXPECT_FALSE(list.fineStep || list.bigStep) << c.what;
        list.DrawAll(frame.mem);
        ExpectState(StateOf(list), c.afterSecond, std::string(c.what) + ", second frame");
    }
}

TEST_F(SceneTest, ResetLeavesTheOtherRequestPending) {
    Frame frame;
    MassList list;
    list.resetView = list.lrPlus = true;
    list.DrawAll(frame.mem);
    EXPECT_FALSE(list.resetView);
    EXPECT_TRUE(list.lrPlus);
}

TEST_F(SceneTest, ScaleStaysBetweenOneSixtyFourthAndSixtyFour) {
    struct Case {
        float scale;
        bool doubling, halving;
        float after;
        bool halvingPending;
    };
    const Case cases[] = {
        {64.0f, true, false, 64.0f, false},         {32.0f, true, false, 64.0f, false},
        {1.0f / 64, false, true, 1.0f / 64, false}, {1.0f / 32, false, true, 1.0f / 64, false},
        {1.0f, false, true, 0.5f, false},           {1.0f, true, true, 2.0f, true},
    };
    for (const Case& c : cases) {
        Frame frame;
        MassList list;
        list.scale = c.scale;
        list.doubleScale = c.doubling;
        list.halveScale = c.halving;
        list.DrawAll(frame.mem);
        EXPECT_EQ(list.scale, c.after) << "from " << c.scale;
        EXPECT_FALSE(list.doubleScale);
        EXPECT_EQ(list.halveScale, c.halvingPending) << "from " << c.scale;
    }
}

TEST_F(SceneTest, ZoomRatioTexts) {
    struct Case {
        float scale;
        const char* text;
    };
    const Case cases[] = {{0.5f, "< 2 : 1>"},  {1.0f, "< 1 : 1>"}, {64.0f, "< 1 :64>"},
                          {0.25f, "< 4 : 1>"}, {4.0f, "< 1 : 4>"}, {1.0f / 64, "<64 : 1>"}};
    for (const Case& c : cases) {
        char text[SCENE_LABEL_CHARS];
        EXPECT_EQ(ZoomRatioText(c.scale, text), static_cast<int>(std::strlen(c.text)));
        EXPECT_STREQ(text, c.text) << "scale " << c.scale;
    }
}

// The ratio as DrawAll shows it, against the same text drawn by hand in the label font.
TEST_F(SceneTest, ZoomRatioIsDrawnUnderTheSceneInTheLabelFont) {
    auto reference = [](const char* text) {
        auto frame = std::make_unique<Frame>();
        frame->Clear(shade[PANEL_BRUSH]);
        DrawInLabelFont(*frame, 5, static_cast<int>(vMargin + 8), text, OPAQUE);
        return frame;
    };
    Frame drawn;
    MassList list;
    list.scale = 0.5f;
    list.DrawAll(drawn.mem);
    const auto right = reference("< 2 : 1>");
    const auto wrong = reference("< 1 : 1>");
    const int y0 = static_cast<int>(vMargin + 8), y1 = y0 + 12;
    int same = 0, differentFromWrong = 0, total = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 5; x < 70; ++x) {
            ++total;
            same += drawn.At(x, y) == right->At(x, y);
            differentFromWrong += drawn.At(x, y) != wrong->At(x, y);
        }
    EXPECT_EQ(same, total);
    EXPECT_GT(differentFromWrong, 0);
}

// ---- Glyphs in the scene -----------------------------------------------------------------

TEST_F(SceneTest, BodiesBeyondTheShiftLimitAreSkippedWhateverTheScale) {
    struct Case {
        double x, y, z; // system units, cv 100: 328 gives 32800 px > 32760
        float lr, ud;   // pan that brings the body back to the centre at scale 64
        bool drawn;
    };
    const Case cases[] = {
        {327, 0, 0, -500, 0, true},  {328, 0, 0, -500, 0, false}, {0, -327, 0, 0, 500, true},
        {0, -328, 0, 0, 500, false}, {0, 0, -327, 0, 0, true},    {0, 0, -328, 0, 0, false},
    };
    for (const Case& c : cases) {
        Frame frame;
        MassList list;
        list.scale = 64.0f;
        LRCount = c.lr;
        UDCount = c.ud;
        Mass* body = AddStar(list, 5, c.x, c.y, c.z);
        body->size = 20.0;
        list.DrawAll(frame.mem);
        const std::string what =
            "at " + std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.z);
        EXPECT_EQ(
            frame.Count(shade[5], 0, 0, static_cast<int>(hMargin), static_cast<int>(vMargin)) > 0,
            c.drawn)
            << what;
        // Skipped or not, its data line is there, marker first.
        EXPECT_EQ(frame.At(body->labelX, body->labelY), shade[5]) << what;
    }
}

TEST_F(SceneTest, NearerBodiesArePaintedOverFartherOnes) {
    for (bool nearFirst : {true, false}) {
        Frame frame;
        MassList list;
        if (nearFirst) {
            AddStar(list, 10, 0, 0, -1);
            AddStar(list, 11, 0, 0, 1);
        } else {
            AddStar(list, 11, 0, 0, 1);
            AddStar(list, 10, 0, 0, -1);
        }
        list.DrawAll(frame.mem);
        EXPECT_EQ(frame.At(470, 285), shade[10])
            << (nearFirst ? "near added first" : "near added last");
    }
}

TEST_F(SceneTest, EmptyListDrawsPanelsAxesAndTicks) {
    Frame frame;
    MassList list;
    list.DrawAll(frame.mem);
    const COLORREF line = shade[PANEL_PEN], fill = shade[PANEL_BRUSH];
    struct Case {
        const char* what;
        int x, y;
        COLORREF colour;
    };
    const Case cases[] = {
        {"data panel", 1300, 100, fill},
        {"data panel's edge", 956, 100, line},
        {"scene frame, right", 955, 100, line},
        {"scene frame, bottom", 100, 585, line},
        {"scale strip", 100, 595, fill},
        {"vertical axis dash", 475, 579, line},
        {"gap between vertical dashes", 475, 576, CLEAR},
        {"horizontal axis dash", 948, 290, line},
        {"gap between horizontal dashes", 943, 290, CLEAR},
        {"tick on the horizontal axis", 500, 293, line},
        {"between ticks", 510, 293, CLEAR},
        {"tick on the vertical axis", 473, 265, line},
        {"left message panel", 100, 620, fill},
        {"split of the message panels", 960, 620, line},
        {"right message panel", 1300, 620, fill},
        {"below the message panels", 100, 650, CLEAR},
        {"inside the scene", 200, 200, CLEAR},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frame.At(c.x, c.y), c.colour) << c.what;
}

// On a layout made for a window's client area the message panels reach the frame's bottom and
// the one beside the data panel starts below the page's last line, so neither a strip of the
// background nor a panel's border shows through the page.
TEST_F(SceneTest, OnAClientLayoutThePanelsReachTheBottomAndStartBelowThePage) {
    clientLayout = true;
    Frame frame;
    MassList list;
    list.DrawAll(frame.mem);
    clientLayout = false;
    const COLORREF line = shade[PANEL_PEN], fill = shade[PANEL_BRUSH];
    struct Case {
        const char* what;
        int x, y;
        COLORREF colour;
    };
    const Case cases[] = {
        {"left message panel", 100, 620, fill},
        {"data panel beside it, down to the page's last line", 960, 620, fill},
        {"split of the message panels", 960, 680, line},
        {"top of the right message panel, below the page", 1300, 672, line},
        {"right message panel", 1300, 690, fill},
        {"left message panel down to the frame's bottom", 100, 696, fill},
        {"its bottom edge on the frame's last row", 100, 697, line},
        {"inside the scene", 200, 200, CLEAR},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frame.At(c.x, c.y), c.colour) << c.what;
}

TEST_F(SceneTest, ScaleAndDepthLabelsAppearAtTheirPlaces) {
    Frame frame;
    MassList list;
    list.DrawAll(frame.mem);
    struct Case {
        const char* what;
        int x, y;
    };
    const int vx = static_cast<int>(hCenter - 15 * hinc);
    const Case cases[] = {
        {"vertical, centre", vx, static_cast<int>(vMargin / 2 + 5)},
        {"vertical, upper", vx, static_cast<int>(vMargin / 4 - 5)},
        {"vertical, lower", vx, static_cast<int>(3 * vMargin / 4 - 5)},
        {"depth", static_cast<int>(hinc), static_cast<int>(vMargin - vinc)},
        {"horizontal, centre", static_cast<int>(hMargin / 2 - 3), static_cast<int>(vMargin + 8)},
        {"horizontal, left", static_cast<int>(hMargin / 4 - 3), static_cast<int>(vMargin + 8)},
        {"horizontal, right", static_cast<int>(3 * hMargin / 4 - 3), static_cast<int>(vMargin + 8)},
    };
    for (const Case& c : cases) {
        EXPECT_GT(frame.Count(forecolor, c.x, c.y, c.x + 40, c.y + 12), 10) << c.what;
        EXPECT_EQ(frame.Count(forecolor, c.x - 12, c.y, c.x, c.y + 12), 0) << c.what;
    }
}

// The forecolor pixels of a label's box: the text, whatever lies behind it.
std::vector<bool> TextMask(const Frame& frame, int x, int y) {
    std::vector<bool> mask;
    for (int row = y; row < y + 14; ++row)
        for (int col = x; col < x + 90; ++col)
            mask.push_back(frame.At(col, row) == forecolor);
    return mask;
}

// The values of the six scale labels and the depth label, with their signs, against the
// same texts drawn by hand at the same places; the text with the other sign must differ
// there, so a mirrored scale cannot pass. Centre (470, 285), cv 100: the vertical labels
// show scale x (UDCount / cv, +- vCenter / 2cv), the horizontal ones scale x (-LRCount / cv,
// -+ hCenter / 2cv), the depth label zCount / cv.
TEST_F(SceneTest, ScaleAndDepthLabelsShowTheModelCoordinatesWithTheirSigns) {
    struct Label {
        int x, y;
        int mode; // background mode the label is drawn in
        const char* text;
        const char* otherSign;
    };
    struct Case {
        float scale;
        float lr, ud, z; // px, the pan offsets
        Label labels[7]; // vertical centre, upper, lower; depth; horizontal centre, left, right
    };
    const int vx = static_cast<int>(hCenter - 15 * hinc); // 320
    const int hy = static_cast<int>(vMargin + 8);         // 588
    const int vy[3] = {static_cast<int>(vMargin / 2 + 5), static_cast<int>(vMargin / 4 - 5),
                       static_cast<int>(3 * vMargin / 4 - 5)}; // 295, 140, 430
    const int hx[3] = {static_cast<int>(hMargin / 2 - 3), static_cast<int>(hMargin / 4 - 3),
                       static_cast<int>(3 * hMargin / 4 - 3)};                    // 472, 234, 709
    const int dx = static_cast<int>(hinc), dy = static_cast<int>(vMargin - vinc); // 10, 570
    const int T = TRANSPARENT, O = OPAQUE;
    const Case cases[] = {
        {2.0f,
         120.0f,
         50.0f,
         -30.0f,
         {{vx, vy[0], T, "<  1 su", "< -1 su"},
          {vx, vy[1], T, "<3.85 su", "<-3.85 su"},
          {vx, vy[2], T, "<-1.85 su", "<1.85 su"},
          {dx, dy, T, "zX-0.3 su", "zX0.3 su"},
          {hx[0], hy, O, "^-2.4 su", "^2.4 su"},
          {hx[1], hy, O, "^-7.1 su", "^7.1 su"},
          {hx[2], hy, O, "^2.3 su", "^-2.3 su"}}},
        {4.0f,
         -50.0f,
         -25.0f,
         40.0f,
         {{vx, vy[0], T, "< -1 su", "<  1 su"},
          {vx, vy[1], T, "<4.7 su", "<-4.7 su"},
          {vx, vy[2], T, "<-6.7 su", "<6.7 su"},
          {dx, dy, T, "zX0.4 su", "zX-0.4 su"},
          {hx[0], hy, O, "^2 su", "^-2 su"},
          {hx[1], hy, O, "^-7.4 su", "^7.4 su"},
          {hx[2], hy, O, "^11.4 su", "^-11.4 su"}}},
    };
    for (const Case& c : cases) {
        Frame drawn;
        MassList list;
        list.scale = c.scale;
        LRCount = c.lr;
        UDCount = c.ud;
        zCount = c.z;
        list.DrawAll(drawn.mem);
        for (const Label& l : c.labels) {
            SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", label " << l.text);
            Frame right, wrong;
            DrawInLabelFont(right, l.x, l.y, l.text, l.mode);
            DrawInLabelFont(wrong, l.x, l.y, l.otherSign, l.mode);
            const std::vector<bool> shown = TextMask(drawn, l.x, l.y);
            const std::vector<bool> expected = TextMask(right, l.x, l.y);
            ASSERT_GT(std::count(expected.begin(), expected.end(), true), 10);
            ASSERT_NE(TextMask(wrong, l.x, l.y), expected); // the box tells the signs apart
            EXPECT_EQ(shown, expected);
        }
    }
}

TEST_F(SceneTest, ContextKeepsThePanelObjectsAndGetsItsModeAndFontBack) {
    Frame frame;
    const HDC dc = frame.mem.hDC;
    LOGFONTA lf{};
    GetObjectA(GetStockObject(ANSI_FIXED_FONT), sizeof lf, &lf);
    HFONT own = CreateFontIndirectA(&lf);
    SelectObject(dc, own);
    SetBkMode(dc, TRANSPARENT);
    MassList list;
    AddStar(list, 1, 0, 0, 0);
    AddLine(list);
    list.DrawAll(frame.mem);
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    EXPECT_EQ(SelectObject(dc, GetStockObject(SYSTEM_FONT)), own);
    EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_PEN)), pen[PANEL_PEN]);
    EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_BRUSH)), brush[PANEL_BRUSH]);
    DeleteObject(own);
}

TEST_F(SceneTest, ErrorIsReportedInsteadOfDrawing) {
    Frame frame;
    const HDC dc = frame.mem.hDC;
    SetBkMode(dc, TRANSPARENT);
    MassList list;
    list.hStep = 7;
    AddStar(list, 1, 0, 0, 0);
    list.errorFlag = true;
    std::strcpy(list.errorText, "kind test failed");
    list.lrPlus = true;
    list.DrawAll(frame.mem);
    ASSERT_EQ(TestMessageBoxLog().size(), 1u);
    const MessageBoxRecord& box = TestMessageBoxLog()[0];
    EXPECT_EQ(box.caption, "Exception");
    EXPECT_EQ(box.text, "kind test failed");
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_EQ(box.Icon(), static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(frame.Painted(0, 0, FRAME_WIDTH, FRAME_HEIGHT), 0);
    EXPECT_EQ(LRCount, 7.0f); // the request still took effect
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    EXPECT_TRUE(list.errorFlag);
}

TEST_F(SceneTest, UnknownKindFoundBySortIsReported) {
    Frame frame;
    MassList list;
    AddStar(list, 3, 0, 0, 0)->kind = -1;
    list.DrawAll(frame.mem);
    ASSERT_EQ(TestMessageBoxLog().size(), 1u);
    EXPECT_EQ(TestMessageBoxLog()[0].caption, "Exception");
    EXPECT_EQ(TestMessageBoxLog()[0].text, list.errorText);
}

} // namespace

namespace {

MassList* tickList = nullptr;
Frame* tickFrame = nullptr;
int ticksDrawn = 0;
void DrawOnTick(HWND, UINT, UINT_PTR, DWORD) {
    ++ticksDrawn;
    tickList->DrawAll(tickFrame->mem);
}

// Timer ticks keep drawing while the report is open; they must not stack further boxes.
TEST_F(SceneTest, ErrorReportIsShownOnceWhileItStaysOpen) {
    Frame frame;
    MassList list;
    list.errorFlag = true;
    std::strcpy(list.errorText, "kind test failed");
    tickList = &list;
    tickFrame = &frame;
    ticksDrawn = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, DrawOnTick);
    ASSERT_NE(timer, 0u);
    TestAnswerMessageBoxes(IDOK, 300);
    list.DrawAll(frame.mem);
    KillTimer(nullptr, timer);
    EXPECT_GT(ticksDrawn, 3);
    EXPECT_EQ(TestMessageBoxLog().size(), 1u);
    TestResetPlatform();
}

} // namespace

namespace {

// Text lines draw in the data-line pass, after the panels, so a hint over a panel shows.
TEST_F(SceneTest, TextLinesShowOverThePanels) {
    Frame frame;
    MassList list;
    auto* hint = new Message(JexPoint(100, static_cast<int>(vMargin + 30), 0), 300);
    hint->SetText("Resume Motion", shade[PANEL_COLOUR], 0x00FFFF);
    list.Add(hint);
    list.DrawAll(frame.mem);
    const int y = static_cast<int>(vMargin + 30);
    EXPECT_GT(frame.Count(0x00FFFF, 100, y, 220, y + 14), 30);
    EXPECT_EQ(frame.At(99, y + 5), shade[PANEL_BRUSH]); // transparent: the panel shows around it
}

} // namespace
