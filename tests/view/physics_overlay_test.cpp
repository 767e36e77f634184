// The physics overlay drawn into frames: trails under the camera, picking, following the
// selected body, its ring and marked data line, and the conservation line.
#include <cmath>
#include <cstring>
#include <memory>

#include "core/kinds.h"
#include "view/physics_overlay.h"
#include "view/picking.h"
#include "view/trails.h"
#include "view_fixture.h"

namespace {

class PhysicsOverlayTest : public ViewTest {
  protected:
    static Planet* MakePlanet(int32_t id, double x, double y, double z, double vx = 0.0) {
        return new Planet(JexPoint(x, y, z, true), JexSize(vx, 0.0, 0.0, true), 1.0, id, 6500.0);
    }
    // Pixels of row y in [x0, x1) that are not CLEAR.
    static int PaintedInRow(const Frame& f, int y, int x0, int x1) {
        return f.Painted(x0, y, x1, y + 1);
    }
    static int Brightness(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); }
};

TEST_F(PhysicsOverlayTest, TrailsAreProjectedAgainAfterAZoomAndAPan) {
    G = 0.0;
    MassList list;
    list.Add(MakePlanet(7, 0.0, 0.0, 0.0, 0.01)); // 1 px a pass at scale 1 (cv 100)
    TrailStore store;
    for (int i = 0; i < 20; ++i) {
        list.UpdateAll();
        store.Record(list);
    }
    // Positions 0.01 .. 0.20: screen x 471 .. 490 on the centre row 285.
    struct Case {
        float scale, pan;
        int first, last; // px, the trail's ends on the row
    };
    const Case cases[] = {{1.0f, 0.0f, 471, 490},
                          {0.5f, 0.0f, 472, 510},
                          {0.5f, 100.0f, 572, 610},
                          {2.0f, 0.0f, 470, 480}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        SCOPED_TRACE(c.pan);
        list.scale = c.scale;
        LRCount = c.pan;
        Frame frame;
        DrawTrails(store, list, frame.mem);
        const int length = c.last - c.first;
        EXPECT_GE(PaintedInRow(frame, 285, c.first, c.last), length - 1);
        EXPECT_EQ(PaintedInRow(frame, 285, c.last + 1, c.last + 40), 0);
        EXPECT_EQ(PaintedInRow(frame, 285, c.first - 40, c.first - 1), 0);
        EXPECT_EQ(frame.Painted(0, 0, FRAME_WIDTH, 284), 0); // nothing off the row
        // Fading: brightest at the body, dimmer towards the oldest end.
        EXPECT_GT(Brightness(frame.At(c.last - 1, 285)), Brightness(frame.At(c.first + 1, 285)));
    }
}

TEST_F(PhysicsOverlayTest, ClickPicksTheNearerOfOverlappingGlyphs) {
    struct Case {
        double zFirst, zSecond; // model z of the body added first (id 1) and second (id 2)
        int32_t picked;
    };
    // Smaller z is nearer the viewer: drawn later, over the other.
    const Case cases[] = {{0.5, -0.5, 2}, {-0.5, 0.5, 1}, {0.0, 0.0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picked);
        MassList list;
        list.Add(MakePlanet(1, 1.0, 1.0, c.zFirst));
        list.Add(MakePlanet(2, 1.0, 1.0, c.zSecond));
        Mass* hit = PickBody(list, 570, 185); // (1, 1) projects near (570, 185)
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->id, c.picked);
    }
    // Equal depths: the order of the depth sort decides, as it does the painting.
    MassList list;
    list.Add(MakePlanet(1, 1.0, 1.0, 0.0));
    EXPECT_EQ(PickBody(list, 200, 400), nullptr); // empty space
    // A glyph too small to click on is found within the slop around its centre.
    list.Add(new Debris(JexPoint(-1.0, 0.0, 0.0, true), JexSize(), 1e-9, 3, 7.5));
    Mass* debris = list.head;
    const GlyphPlace g = PlaceGlyph(*debris);
    ASSERT_TRUE(g.drawn);
    ASSERT_LT(g.half, PICK_SLOP);
    EXPECT_EQ(PickBody(list, g.x + PICK_SLOP - 1, g.y), debris);
    EXPECT_EQ(PickBody(list, g.x + PICK_SLOP + 2, g.y), nullptr);
}

TEST_F(PhysicsOverlayTest, CentrePutsTheBodyInTheMiddleWhateverTheCamera) {
    struct Case {
        float scale;
        double turn;
        float pan;
    };
    const Case cases[] = {
        {1.0f, 0.0, 0.0f}, {0.25f, 0.0, 300.0f}, {8.0f, 0.0, -50.0f}, {1.0f, 30.0, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        MassList list;
        list.Add(MakePlanet(1, 1.5, -0.8, 0.3));
        list.scale = c.scale;
        list.turn = c.turn;
        LRCount = UDCount = c.pan;
        PhysicsOverlay::Centre(list, *list.head);
        const GlyphPlace g = PlaceGlyph(*list.head);
        ASSERT_TRUE(g.drawn);
        EXPECT_NEAR(g.x, static_cast<int>(hCenter), 1);
        EXPECT_NEAR(g.y, static_cast<int>(vCenter), 1);
    }
    // A body beyond the pixel range the view handles: the pan stops at its limit.
    MassList far;
    far.Add(MakePlanet(1, 1e6, 0.0, 0.0));
    PhysicsOverlay::Centre(far, *far.head);
    EXPECT_EQ(LRCount, static_cast<float>(MIN_SHIFT));
}

TEST_F(PhysicsOverlayTest, ConservationLineShowsTheDriftsAndADashForWhatHasNoValue) {
    G = 1.0;
    MassList list;
    list.Add(MakePlanet(1, 0.0, 0.0, 0.0));
    list.Add(MakePlanet(2, 1.0, 0.0, 0.0));
    ConservationReadout readout;
    readout.Reset(list);
    // E from -1 to -0.5 without a pass; L from 0 to 1, over the sum of m |r| |v| now, 1.
    list.head->vel.fy = 1.0;
    readout.Update(list);
    char line[CONSERVATION_LINE_CHARS];
    FormatConservationLine(readout, line, sizeof line);
    EXPECT_STREQ(line, "E -5.0000e-01 su   dE/E0 +5.0e-01 integration   merges +0.00 % (0)   "
                       "dP +1.0e+00   dL +1.0e+00");
    // No energy at the reference: its drift has no scale.
    G = 0.0;
    list.head->vel.fy = 0.0;
    readout.Reset(list);
    list.head->vel.fy = 2.0;
    readout.Update(list);
    FormatConservationLine(readout, line, sizeof line);
    EXPECT_NE(std::strstr(line, "dE/E0 \xE2\x80\x94 integration"), nullptr) << line;
    EXPECT_NE(std::strstr(line, "merges +0.00 %"), nullptr) << line; // none took anything
    // An energy beyond the range of numbers: neither it nor its drift has a value.
    G = 1.0;
    list.head->mass = list.head->next->mass = 1e300;
    readout.Update(list);
    FormatConservationLine(readout, line, sizeof line);
    EXPECT_EQ(std::string(line).rfind("E \xE2\x80\x94 su   dE/E0 \xE2\x80\x94 integration", 0), 0u)
        << line;
    // Cut to the buffer, always terminated.
    char small[12];
    EXPECT_EQ(FormatConservationLine(readout, small, sizeof small), 11);
    EXPECT_EQ(std::strlen(small), 11u);
}

TEST_F(PhysicsOverlayTest, SelectionRingMarkedLineAndReadoutAreLaidIntoTheFrame) {
    MassList list;
    list.Add(MakePlanet(50, 1.0, 1.0, 0.0)); // second data page
    list.Add(MakePlanet(2, -2.0, 0.5, 0.0));
    PhysicsOverlay overlay;
    overlay.NewSystem(list);
    Frame plain;
    list.DrawAll(plain.mem, &overlay);

    overlay.Select(list.head->next); // id 50
    EXPECT_EQ(overlay.Selected(), 50);
    EXPECT_EQ(pageBase, 49); // its page is shown
    overlay.SetConservationShown(true);
    Frame marked;
    list.DrawAll(marked.mem, &overlay);

    Mass& body = *list.head->next;
    const GlyphPlace g = PlaceGlyph(body);
    ASSERT_TRUE(g.drawn);
    const int ring = g.half + 5; // the white ring, just outside the dark one
    EXPECT_EQ(marked.At(g.x + ring, g.y), RGB(255, 255, 255));
    EXPECT_NE(plain.At(g.x + ring, g.y), RGB(255, 255, 255));
    // The frame around its data line (row 2 of the page: labelY 21) runs along the panel.
    const int top = 21 - DATA_LABEL_MARK - 1;
    EXPECT_GT(marked.Count(RGB(255, 255, 255), hMargin + 7, top, width - 1, top + 1), 300);
    // The readout's line in the message panel (no hint line here: at the panel's top).
    const int y = ConservationLineTop();
    EXPECT_EQ(y, static_cast<int>(vMargin) + 28);
    EXPECT_GT(marked.Count(forecolor, 5, y, 400, y + 14),
              plain.Count(forecolor, 5, y, 400, y + 14));

    // Ending the selection takes the ring away.
    overlay.Select(nullptr);
    Frame after;
    list.DrawAll(after.mem, &overlay);
    EXPECT_EQ(after.At(g.x + ring, g.y), plain.At(g.x + ring, g.y));
    EXPECT_FALSE(overlay.Following());
}

} // namespace
