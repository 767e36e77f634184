// Tests of the body glyphs, the data lines, the mass and speed texts and the text lines.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "core/kinds.h"
#include "view_fixture.h"

namespace {

std::unique_ptr<Mass> MakeBody(int kind, int id, double x, double y, double z) {
    const JexPoint at(x, y, z, true);
    const JexSize still;
    switch (kind) {
    case KIND_PLANET:
        return std::make_unique<Planet>(at, still, 1.0, id, 1.0);
    case KIND_SATELLITE:
        return std::make_unique<Satellite>(at, still, 1.0, id, 1.0);
    case KIND_DEBRIS:
        return std::make_unique<Debris>(at, still, 1.0, id, 1.0);
    default:
        return std::make_unique<Star>(at, still, 1.0, id, 1.0);
    }
}

using GlyphTest = ViewTest;

// Bodies at the origin land on (hCenter, vCenter) = (470, 285).
TEST_F(GlyphTest, BelowMinDrawSizeOnlyTheStarIsDrawnRaisedToIt) {
    struct Case {
        int kind;
        double size; // px, base glyph radius
        float scale;
        bool drawn;
    };
    const Case cases[] = {
        // At scale 64 with size 0 every kind's r truncates to 0, below its minDrawSize.
        {KIND_STAR, 0.0, 64.0f, true},
        {KIND_PLANET, 0.0, 64.0f, false},
        {KIND_SATELLITE, 0.0, 64.0f, false},
        {KIND_DEBRIS, 0.0, 64.0f, false},
        // The same kinds with room to spare are drawn.
        {KIND_PLANET, 10.0, 1.0f, true},
        {KIND_SATELLITE, 10.0, 1.0f, true},
        {KIND_DEBRIS, 10.0, 1.0f, true},
    };
    for (const Case& c : cases) {
        Frame frame;
        MassList list;
        list.scale = c.scale;
        Mass* body = MakeBody(c.kind, 20, 0, 0, 0).release();
        list.Add(body);
        body->size = c.size;
        body->Draw(frame.mem);
        const COLORREF colour = shade[20];
        EXPECT_EQ(frame.Count(colour, 450, 265, 490, 305) > 0, c.drawn) << "kind " << c.kind;
        if (c.kind == KIND_STAR && c.size == 0.0) {
            // Half-size trunc(minDrawSize) = 2: the 4 x 4 box of Ellipse(468, 283, 472, 287).
            EXPECT_EQ(frame.Count(colour, 460, 275, 480, 295),
                      frame.Count(colour, 468, 283, 472, 287));
            EXPECT_GT(frame.Count(colour, 468, 283, 472, 287), 8);
        }
    }
}

TEST_F(GlyphTest, GlyphLargerThanMaxDrawSizeIsNotDrawn) {
    struct Case {
        int kind;
        double size; // px; drawSize = size + gain at the origin
        bool drawn;
    };
    const Case cases[] = {
        {KIND_STAR, 480.0, true},       // r 488 <= 500
        {KIND_STAR, 500.0, false},      // r 508
        {KIND_PLANET, 680.0, true},     // r 695 / 2 = 347 <= 350
        {KIND_PLANET, 700.0, false},    // r 357
        {KIND_SATELLITE, 740.0, true},  // r 750 / 3 = 250, not above 250
        {KIND_SATELLITE, 745.0, false}, // r 251
        {KIND_DEBRIS, 390.0, true},     // r 400 / 4 = 100
        {KIND_DEBRIS, 394.0, false},    // r 101
    };
    for (const Case& c : cases) {
        Frame frame;
        std::unique_ptr<Mass> body = MakeBody(c.kind, 21, 0, 0, 0);
        body->size = c.size;
        body->Draw(frame.mem);
        EXPECT_EQ(frame.At(470, 285) == shade[21], c.drawn)
            << "kind " << c.kind << " size " << c.size;
    }
}

// A star of size 200 has r = h = 208 at z = 0, so it shows even when its centre is off the bitmap.
TEST_F(GlyphTest, WindowAndFarLimits) {
    struct Case {
        const char* what;
        double x, y, z; // system units
        float scale;
        float zCount; // px
        bool drawn;
    };
    const Case cases[] = {
        {"left edge, px -105", -5.755, 0, 0, 1, 0, true},
        {"past the left edge, px -106", -5.765, 0, 0, 1, 0, false},
        {"right edge, px 1158 = hMargin + r", 6.885, 0, 0, 1, 0, true},
        {"past the right edge, px 1159", 6.895, 0, 0, 1, 0, false},
        {"top edge, py -95", 0, 3.805, 0, 1, 0, true},
        {"past the top edge, py -97", 0, 3.825, 0, 1, 0, false},
        {"bottom edge, py 788 = vMargin + r", 0, -5.035, 0, 1, 0, true},
        {"past the bottom edge, py 789", 0, -5.045, 0, 1, 0, false},
        {"far limit 237.5, pz 237", 0, 0, 2.375, 1, 0, true},
        {"beyond the far limit, pz 238", 0, 0, 2.385, 1, 0, false},
        {"scale 2 halves the limit to 118.75, pz 118", 0, 0, 2.37, 2, 0, true},
        {"scale 2, pz 119", 0, 0, 2.39, 2, 0, false},
        {"zCount 100 moves the limit to 337.5, pz 337", 0, 0, 3.375, 1, 100, true},
        {"zCount 100, pz 338", 0, 0, 3.385, 1, 100, false},
    };
    for (const Case& c : cases) {
        Frame frame;
        MassList list;
        list.scale = c.scale;
        zCount = c.zCount;
        Mass* body = MakeBody(KIND_STAR, 22, c.x, c.y, c.z).release();
        list.Add(body);
        body->size = 200.0;
        body->Draw(frame.mem);
        EXPECT_EQ(frame.Count(shade[22], 0, 0, FRAME_WIDTH, FRAME_HEIGHT) > 0, c.drawn) << c.what;
    }
}

// The top limit -(vMargin / 6) = -(580 / 6) = -96 is itself inside the window.
TEST_F(GlyphTest, TopWindowEdgeIsInclusive) {
    struct Case {
        double y; // system units
        int py;   // px, the projected screen y
        bool drawn;
    };
    const Case cases[] = {{3.805, -95, true}, {3.815, -96, true}, {3.825, -97, false}};
    for (const Case& c : cases) {
        Frame frame;
        std::unique_ptr<Mass> body = MakeBody(KIND_STAR, 23, 0, c.y, 0);
        body->size = 200.0; // r = h = 208: the glyph reaches well into the bitmap
        body->Draw(frame.mem);
        ASSERT_EQ(ScreenY(body->viewPos.fy), c.py) << "y " << c.y;
        EXPECT_EQ(frame.Count(shade[23], 0, 0, FRAME_WIDTH, FRAME_HEIGHT) > 0, c.drawn)
            << "py " << c.py;
    }
}

TEST_F(GlyphTest, BodiesAreDrawnInTheColourOfTheirId) {
    struct Case {
        int id;
        COLORREF colour;
    };
    const Case cases[] = {{1, 0xB0FFFF},  {2, 0x4040F0},  {3, 0x80F040},   {4, 0x80F0B0},
                          {5, 0x80F0FF},  {6, 0x2020C0},  {44, 0x00FF00},  {45, 0x0000FF},
                          {46, 0x00C0C0}, {47, 0xFFFF00}, {608, 0xFF8000}, {609, 0xB0FFFF}};
    for (const Case& c : cases) {
        Frame frame;
        std::unique_ptr<Mass> body = MakeBody(KIND_STAR, c.id, 0, 0, 0);
        body->Draw(frame.mem);
        EXPECT_EQ(frame.At(470, 285), c.colour) << "id " << c.id;
    }
}

TEST_F(GlyphTest, DrawingLeavesTheContextAsItFoundIt) {
    Frame frame;
    const HDC dc = frame.mem.hDC;
    HPEN ownPen = CreatePen(PS_SOLID, 0, 0x123456);
    HBRUSH ownBrush = CreateSolidBrush(0x654321);
    SelectObject(dc, ownPen);
    SelectObject(dc, ownBrush);
    SetBkColor(dc, 0x111111);
    SetTextColor(dc, 0x222222);
    std::unique_ptr<Mass> body = MakeBody(KIND_PLANET, 30, 0, 0, 0);
    body->Draw(frame.mem);
    body->DrawTextA(frame.mem);
    EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_PEN)), ownPen);
    EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_BRUSH)), ownBrush);
    EXPECT_EQ(GetBkColor(dc), backdrop);
    EXPECT_EQ(GetTextColor(dc), forecolor);
    DeleteObject(ownPen);
    DeleteObject(ownBrush);
}

// ---- Data lines --------------------------------------------------------------------------

TEST_F(GlyphTest, DataLinesAppearOnlyOnTheirPageAtTheirRow) {
    struct Case {
        int id;
        int pageBase;
        bool drawn;
        int labelY; // px, when drawn
    };
    const Case cases[] = {
        {1, 1, true, 7},    {48, 1, true, 665}, {49, 1, false, 0},   {97, 1, false, 0},
        {48, 49, false, 0}, {49, 49, true, 7},  {96, 49, true, 665}, {97, 49, false, 0},
    };
    const int labelX = static_cast<int>(hMargin + 2 * hinc); // 970
    for (const Case& c : cases) {
        Frame frame;
        pageBase = c.pageBase;
        std::unique_ptr<Mass> body = MakeBody(KIND_STAR, c.id, 1, 2, 3);
        body->DrawTextA(frame.mem);
        const std::string what =
            "id " + std::to_string(c.id) + " pageBase " + std::to_string(c.pageBase);
        if (c.drawn) {
            EXPECT_EQ(body->labelX, labelX) << what;
            EXPECT_EQ(body->labelY, c.labelY) << what;
            EXPECT_EQ(body->labelMark, DATA_LABEL_MARK) << what;
            EXPECT_EQ(frame.At(labelX, c.labelY), shade[ColourIndex(c.id)]) << what; // the marker
            const int top = c.labelY - DATA_LABEL_MARK;
            EXPECT_GT(frame.Count(forecolor, labelX + 8, top, FRAME_WIDTH, top + 14), 20) << what;
            EXPECT_GT(frame.Count(backdrop, labelX + 8, top, FRAME_WIDTH, top + 14), 200) << what;
            EXPECT_NE(body->speedText[0], '\0') << what;
        } else {
            EXPECT_EQ(body->labelMark, 0) << what;
            EXPECT_EQ(body->speedText[0], '\0') << what;
            EXPECT_EQ(frame.Painted(hMargin, 0, FRAME_WIDTH, FRAME_HEIGHT), 0) << what;
        }
    }
}

TEST_F(GlyphTest, RowPlacementFollowsTheId) {
    struct Case {
        int id;
        int labelX, labelY;
    };
    const int x = static_cast<int>(hMargin + 2 * hinc);
    const Case cases[] = {{1, x, 7},  {2, x, 21},   {47, x, 651}, {48, x, 665},
                          {49, x, 7}, {96, x, 665}, {97, x, 7},   {-5, 0, 0}};
    for (const Case& c : cases) {
        std::unique_ptr<Mass> body = MakeBody(KIND_DEBRIS, c.id, 0, 0, 0);
        body->PositionMassDataWrite();
        EXPECT_EQ(body->labelX, c.labelX) << "id " << c.id;
        EXPECT_EQ(body->labelY, c.labelY) << "id " << c.id;
        EXPECT_EQ(body->labelMark, 2) << "id " << c.id;
    }
}

TEST_F(GlyphTest, DataLineTextAndItsLimit) {
    std::unique_ptr<Mass> body = MakeBody(KIND_STAR, 7, 1.5, -2.25, 3);
    std::strcpy(body->speedText, "X");
    char line[DATA_LINE_CHARS];
    const int n = FormatDataLine(*body, line);
    EXPECT_STREQ(line, "      7-                         X     1.500,    -2.250,     3.000");
    EXPECT_EQ(n, static_cast<int>(std::strlen(line)));

    body->pos.fx = 1e200; // 200 digits: the line is cut at 119 characters
    EXPECT_EQ(FormatDataLine(*body, line), DATA_LINE_CHARS - 1);
    EXPECT_EQ(std::strlen(line), static_cast<size_t>(DATA_LINE_CHARS - 1));
}

TEST_F(GlyphTest, SpeedTextUnitsChangeAtOneKmPerSecondAndOnePercentOfLight) {
    cnvs = 1.0;       // km/s per system speed unit
    cnvmass = 2.0e30; // kg per mass unit
    struct Case {
        double speed; // km/s
        const char* text;
    };
    const Case cases[] = {
        {0.5, "2.0e+30kg      500m/s"},     {1.0, "2.0e+30kg        1km/s"},
        {2997.9, "2.0e+30kg     2998km/s"}, {2997.92458, "2.0e+30kg 0.01    c"},
        {NAN, "2.0e+30kg nan     c"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Mass> body = MakeBody(KIND_PLANET, 3, 0, 0, 0);
        body->vel.fx = c.speed;
        body->Velocity(body.get());
        EXPECT_STREQ(body->speedText, c.text) << "speed " << c.speed;
    }
}

// The widest text each form can make, in a field filled beforehand so that a missing
// terminator or a write past the text would show. The widest of all is 25 characters,
// as wide as the data line's column, so the positions keep their columns.
TEST_F(GlyphTest, SpeedTextStaysInItsField) {
    cnvs = 1.0;
    cnvmass = 1.0;
    struct Case {
        double mass;  // kg
        double speed; // km/s, along x
        const char* text;
    };
    const Case cases[] = {
        // A speed whose square is still a normal double, in m/s with a 3-digit exponent.
        {-1.5e-300, 1.2345678e-150, "-1.5e-300kg 1.235e-147m/s"},
        {-1.5e-300, 2997.9, "-1.5e-300kg     2998km/s"},
        {-1.5e-300, 1e150, "-1.5e-300kg 3.336e+144c"},
        {-1e300, INFINITY, "-1.0e+300kg inf     c"},
        {NAN, NAN, "  nankg nan     c"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Mass> body = MakeBody(KIND_STAR, 3, 0, 0, 0);
        std::memset(body->speedText, '#', sizeof body->speedText);
        body->condemned = true; // the member right after the field
        body->mass = c.mass;
        body->vel.fx = c.speed;
        body->Velocity(body.get());
        const void* end = std::memchr(body->speedText, '\0', sizeof body->speedText);
        ASSERT_NE(end, nullptr) << c.text;
        EXPECT_STREQ(body->speedText, c.text);
        EXPECT_LE(std::strlen(body->speedText), 25u) << c.text;
        EXPECT_TRUE(body->condemned) << c.text;

        // The positions start where they start on a line with a one-character text.
        char line[DATA_LINE_CHARS], reference[DATA_LINE_CHARS];
        FormatDataLine(*body, line);
        std::strcpy(body->speedText, "X");
        FormatDataLine(*body, reference);
        EXPECT_EQ(std::string(line).substr(34), std::string(reference).substr(34)) << c.text;
    }
}

// ---- Text lines ------------------------------------------------------------------------------

TEST_F(GlyphTest, MessageTextIsDrawnAtItsPositionOnATransparentBackground) {
    Frame frame;
    const HDC dc = frame.mem.hDC;
    SetBkMode(dc, OPAQUE);
    Message line(JexPoint(20, 30, 0), 300);
    line.SetText("Resume Motion", 0x0000FF, 0x00FF00);
    line.DrawTextA(frame.mem);
    EXPECT_GT(frame.Count(0x00FF00, 20, 30, 140, 46), 30);
    EXPECT_EQ(frame.Count(0x0000FF, 0, 0, 200, 80), 0);
    EXPECT_EQ(frame.Painted(0, 0, 20, 80), 0); // nothing left of its position
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(GetTextColor(dc), 0x00FF00u);
    EXPECT_EQ(GetBkColor(dc), 0x0000FFu);
}

} // namespace

namespace {

// Width of the run of `colour` on row y through x (both ways).
int RunWidth(const Frame& frame, COLORREF colour, int x, int y) {
    if (frame.At(x, y) != colour)
        return 0;
    int left = x, right = x;
    while (frame.At(left - 1, y) == colour)
        --left;
    while (frame.At(right + 1, y) == colour)
        ++right;
    return right - left + 1;
}

TEST_F(GlyphTest, GlyphAndMarkerSizesFollowTheKind) {
    struct Case {
        int kind;
        int glyphHalf;  // h from r = trunc(20 + gain) / divisor at the origin
        int markerHalf; // a from labelMark 8
    };
    const Case cases[] = {
        {KIND_STAR, 28, 6},     // r 28, h = r; a = 3 * 8 / 4
        {KIND_PLANET, 11, 5},   // r 35 / 2 = 17, h = 2 * 17 / 3; a = 2 * 8 / 3
        {KIND_SATELLITE, 5, 4}, // r 30 / 3 = 10, h = 10 / 2; a = 8 / 2
        {KIND_DEBRIS, 2, 2},    // r 30 / 4 = 7, h = 7 / 3; a = 8 / 3
    };
    for (const Case& c : cases) {
        Frame frame;
        std::unique_ptr<Mass> body = MakeBody(c.kind, 40, 0, 0, 0);
        body->size = 20.0;
        body->Draw(frame.mem);
        body->DrawTextA(frame.mem);
        const COLORREF colour = shade[40];
        EXPECT_EQ(RunWidth(frame, colour, 470, 285), 2 * c.glyphHalf) << "glyph of kind " << c.kind;
        EXPECT_EQ(RunWidth(frame, colour, body->labelX, body->labelY), 2 * c.markerHalf)
            << "marker of kind " << c.kind;
    }
}

} // namespace
