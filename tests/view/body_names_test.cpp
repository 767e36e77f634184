// The names of bodies drawn into frames: beside each named glyph, in the label font, only while
// the switch is on, never for an unnamed body or one whose glyph is not drawn, cut at the
// scene's edges; and the selected body's name over its data page.
#include <string>

#include "core/kinds.h"
#include "view/body_names.h"
#include "view/physics_overlay.h"
#include "view/scene.h"
#include "view_fixture.h"

namespace {

class BodyNamesTest : public ViewTest {
  protected:
    static Planet* MakePlanet(int32_t id, double x, double y, const char* name) {
        auto* p = new Planet(JexPoint(x, y, 0.0, true), JexSize(), 1.0, id, 6500.0);
        p->name = name;
        return p;
    }
    // Pixels of the foreground colour right of a glyph, on the rows its name takes.
    static int NamePixels(const Frame& f, const GlyphPlace& g, int length = 80) {
        const int left = g.x + g.half + NAME_GAP;
        return f.Count(forecolor, left, g.y - 8, left + length, g.y + 8);
    }
};

TEST_F(BodyNamesTest, NamesAreDrawnBesideTheirGlyphsWhileTheSwitchIsOn) {
    MassList list;
    list.Add(MakePlanet(1, 1.0, 1.0, "Jupiter"));
    list.Add(MakePlanet(2, -2.0, -1.0, ""));              // unnamed
    list.Add(MakePlanet(3, -1.0, 2.0, "Ceres \xC3\xA9")); // UTF-8: drawn too
    PhysicsOverlay overlay;
    overlay.NewSystem(list);
    struct Case {
        bool shown;
        bool jupiter, unnamed, ceres; // whose names show
    };
    const Case cases[] = {{false, false, false, false}, {true, true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        overlay.SetNamesShown(c.shown);
        EXPECT_EQ(overlay.NamesShown(), c.shown);
        Frame frame;
        list.DrawAll(frame.mem, &overlay);
        const struct {
            Mass* body;
            bool named;
        } bodies[] = {
            {list.head->next->next, c.jupiter}, {list.head->next, c.unnamed}, {list.head, c.ceres}};
        for (const auto& b : bodies) {
            const GlyphPlace g = PlaceGlyph(*b.body);
            ASSERT_TRUE(g.drawn) << b.body->id;
            if (b.named)
                EXPECT_GT(NamePixels(frame, g), 10) << b.body->id;
            else
                EXPECT_EQ(NamePixels(frame, g), 0) << b.body->id;
        }
    }
}

// Names never run into one another: of two that would overlap, the heavier body's is drawn
// (the Earth's, not the Moon's beside it), whatever the list's order; apart, both are.
TEST_F(BodyNamesTest, OfTwoNamesThatWouldOverlapTheHeavierBodysIsDrawn) {
    struct Case {
        const char* what;
        double moonX, moonY; // AU; the Earth at (1, 1)
        bool moonFirst;      // the Moon ahead of the Earth in the list
        bool both;
    };
    const Case cases[] = {
        {"the Moon by the Earth", 1.0026, 1.0, false, false},
        {"the same, the Moon first in the list", 1.0026, 1.0, true, false},
        {"a line's height below", 1.0, 0.8, false, true},
        {"far apart", -1.0, -1.0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* earth = MakePlanet(1, 1.0, 1.0, "Earth");
        earth->mass = 1.0;
        auto* moon = MakePlanet(2, c.moonX, c.moonY, "Moon");
        moon->mass = 0.0123;
        MassList both, earthAlone;
        if (c.moonFirst) {
            both.Add(earth);
            both.Add(moon); // the list's head
        } else {
            both.Add(moon);
            both.Add(earth);
        }
        earthAlone.Add(MakePlanet(1, 1.0, 1.0, "Earth"));
        Frame f, alone;
        DrawBodyNames(both, f.mem);
        DrawBodyNames(earthAlone, alone.mem);
        const GlyphPlace e = PlaceGlyph(*earth), m = PlaceGlyph(*moon);
        EXPECT_EQ(NamePixels(f, e, 30), NamePixels(alone, e, 30)) << "the Earth's name whole";
        if (c.both) {
            EXPECT_GT(NamePixels(f, m, 30), 10) << "the Moon's name too";
        } else {
            // Only the Earth's name: the frame is the one the Earth alone gives.
            EXPECT_EQ(f.Painted(0, 0, FRAME_WIDTH, FRAME_HEIGHT),
                      alone.Painted(0, 0, FRAME_WIDTH, FRAME_HEIGHT));
        }
    }
}

// The name is the label font's text: the same pixels as the text drawn by hand there.
TEST_F(BodyNamesTest, ANameIsItsTextInTheLabelFontCentredOnTheGlyph) {
    MassList list;
    list.Add(MakePlanet(1, 1.0, -1.0, "Saturn"));
    Frame names;
    DrawBodyNames(list, names.mem);
    const GlyphPlace g = PlaceGlyph(*list.head);
    ASSERT_TRUE(g.drawn);

    Frame hand;
    const HFONT font = MakeLabelFont();
    ASSERT_NE(font, nullptr);
    const HGDIOBJ old = SelectObject(hand.mem.hDC, font);
    SIZE extent{};
    ASSERT_TRUE(GetTextExtentPoint32A(hand.mem.hDC, "Saturn", 6, &extent));
    SetBkMode(hand.mem.hDC, TRANSPARENT);
    SetTextColor(hand.mem.hDC, forecolor);
    TextOutA(hand.mem.hDC, g.x + g.half + NAME_GAP, g.y - extent.cy / 2, "Saturn", 6);
    SelectObject(hand.mem.hDC, old);
    DeleteObject(font);

    int drawn = 0;
    for (int y = g.y - 12; y < g.y + 12; ++y)
        for (int x = g.x; x < g.x + 100; ++x) {
            EXPECT_EQ(names.At(x, y), hand.At(x, y)) << x << ", " << y;
            drawn += names.At(x, y) == forecolor;
        }
    EXPECT_GT(drawn, 20);
    // Only the name: nothing else of the frame is painted, not even the glyph.
    EXPECT_EQ(names.Painted(0, 0, FRAME_WIDTH, FRAME_HEIGHT), drawn);
}

// A name that would run past the scene's right or bottom edge is cut there; a body whose glyph
// is not drawn (beyond the range the view handles) has no name.
TEST_F(BodyNamesTest, NamesAreCutAtTheScenesEdgesAndGoWithTheGlyph) {
    const RECT scene = SceneArea();
    ASSERT_EQ(scene.right, static_cast<LONG>(hMargin + 5));
    ASSERT_EQ(scene.bottom, static_cast<LONG>(vMargin + 5));
    struct Case {
        const char* what;
        double x, y;     // AU
        bool inside;     // some of the name inside the scene
        bool pastRight;  // it would run past the right edge
        bool pastBottom; // its rows reach below the bottom edge
    };
    const Case cases[] = {
        {"well inside", 0.5, 0.5, true, false, false},
        {"at the right edge", 4.6, 0.0, true, true, false},
        {"at the bottom edge", 0.0, -2.97, true, false, true},
        {"beyond the view's range", 400.0, 0.0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MassList list;
        list.Add(MakePlanet(1, c.x, c.y, "Neptune Neptune"));
        Frame frame;
        DrawBodyNames(list, frame.mem);
        const int inside = frame.Painted(0, 0, scene.right, scene.bottom);
        EXPECT_EQ(inside > 0, c.inside) << inside;
        // Nothing outside the scene, whatever the name's length.
        EXPECT_EQ(frame.Painted(scene.right, 0, FRAME_WIDTH, FRAME_HEIGHT), 0);
        EXPECT_EQ(frame.Painted(0, scene.bottom, scene.right, FRAME_HEIGHT), 0);
        if (c.pastRight || c.pastBottom) {
            // Drawn without the cut, the same name reaches past the edge.
            const GlyphPlace g = PlaceGlyph(*list.head);
            ASSERT_TRUE(g.drawn);
            Frame uncut;
            const HFONT font = MakeLabelFont();
            const HGDIOBJ old = SelectObject(uncut.mem.hDC, font);
            SetBkMode(uncut.mem.hDC, TRANSPARENT);
            SetTextColor(uncut.mem.hDC, forecolor);
            SIZE extent{};
            GetTextExtentPoint32A(uncut.mem.hDC, "Neptune Neptune", 15, &extent);
            TextOutA(uncut.mem.hDC, g.x + g.half + NAME_GAP, g.y - extent.cy / 2, "Neptune Neptune",
                     15);
            SelectObject(uncut.mem.hDC, old);
            DeleteObject(font);
            const int outside = uncut.Painted(scene.right, 0, FRAME_WIDTH, FRAME_HEIGHT) +
                                uncut.Painted(0, scene.bottom, scene.right, FRAME_HEIGHT);
            EXPECT_GT(outside, 0);
        }
    }
}

// The selected body's name is the title of its data page, below the page's lines; an unnamed
// body gets none, and neither does a body when another page is shown.
TEST_F(BodyNamesTest, TheSelectedBodysNameTitlesItsDataPage) {
    MassList list;
    list.Add(MakePlanet(1, 1.0, 1.0, "Mercury"));
    list.Add(MakePlanet(2, -1.0, 1.0, "Venus"));
    list.Add(MakePlanet(3, -1.0, -1.0, ""));
    PhysicsOverlay overlay;
    overlay.NewSystem(list);
    Frame plain;
    list.DrawAll(plain.mem, &overlay);
    const int top = DataPageTitleTop(list);
    // Three lines, rows 1 to 3: the third ends at 14 * 3 - 7 - 8 + 14, the title half a line on.
    EXPECT_EQ(top, 14 * 3 - 1 + 7);
    const int left = static_cast<int>(hMargin) + 8, right = static_cast<int>(width) - 1;
    auto titlePixels = [&](const Frame& f) {
        return f.Count(forecolor, left, top, right, top + DATA_LINE_SPACING);
    };
    struct Case {
        Mass* body;
        int page;
        bool titled;
    };
    Mass* venus = list.head->next;
    Mass* unnamed = list.head;
    const Case cases[] = {{venus, 1, true}, {unnamed, 1, false}, {venus, 49, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body->id);
        overlay.Select(c.body);
        pageBase = c.page;
        Frame frame;
        list.DrawAll(frame.mem, &overlay);
        if (c.titled)
            EXPECT_GT(titlePixels(frame), titlePixels(plain) + 10);
        else
            EXPECT_EQ(titlePixels(frame), titlePixels(plain));
    }
}

} // namespace
