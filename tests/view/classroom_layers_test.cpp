// The classroom's layers of the frame: the orbit panel in the scene's top right corner, beside
// the data page and clear of it, with the picked body's orbit about the body that dominates its
// motion, worked out again at each frame; the convergence check's panel in the top left
// corner; and the stack that lays several layers in order.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/convergence_check.h"
#include "core/kinds.h"
#include "core/mass_list.h"
#include "core/system_state.h"
#include "core/units.h"
#include "view/convergence_panel.h"
#include "view/layer_stack.h"
#include "view/orbit_panel.h"
#include "view/physics_overlay.h"
#include "view/scene.h"
#include "view_fixture.h"

namespace {

constexpr double SUN_GM = 2.9591220828559115e-4; // AU^3 / day^2

class ClassroomLayers : public ViewTest {
  protected:
    // The Sun (id 1) and a planet (id 2) on a circle of `a` AU in the x-y plane.
    static void SunAndPlanet(MassList& list, double a) {
        const double sun = SUN_GM / G;
        auto* s = new Star(JexPoint(0.0, 0.0, 0.0, true), JexSize(), sun, 1, 7e5);
        s->name = "Sun";
        list.Add(s);
        auto* p = new Planet(JexPoint(a, 0.0, 0.0, true),
                             JexSize(0.0, std::sqrt(SUN_GM * (1.0 + 1e-6) / a), 0.0, true),
                             1e-6 * sun, 2, 1.0);
        list.Add(p);
    }
};

TEST_F(ClassroomLayers, TheOrbitPanelShowsThePickedBodysOrbitBesideTheDataPage) {
    MassList list;
    SunAndPlanet(list, 2.0);
    PhysicsOverlay physics;
    physics.NewSystem(list);
    OrbitPanel panel(physics);
    Frame off;
    list.DrawAll(off.mem, &panel);
    EXPECT_EQ(off.Count(shade[PANEL_BRUSH], static_cast<int>(hMargin) - 300, 0,
                        static_cast<int>(hMargin), 150),
              0)
        << "nothing while it is off";

    panel.SetShown(true);
    // None picked: one line that says how to pick one.
    EXPECT_EQ(panel.Update(list), std::vector<std::string>{"Orbit: click a body to pick it"});
    physics.Select(list.head); // the planet
    Frame on;
    list.DrawAll(on.mem, &panel);
    const std::vector<std::string>& lines = panel.Lines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "planet 2 about Sun (circle)");
    EXPECT_EQ(lines[1], "a  2 AU");
    const RECT place = panel.Draw(on.mem.hDC);
    // In the scene's top right corner, left of the data panel (from hMargin + 6), below the
    // status strip, whole lines tall.
    EXPECT_LE(place.right, static_cast<LONG>(hMargin));
    EXPECT_GT(place.right, static_cast<LONG>(hMargin) - 20);
    EXPECT_GE(place.top, static_cast<LONG>(barsHeight));
    EXPECT_GE(place.bottom - place.top, 6 * 14);
    EXPECT_GT(place.right - place.left, 100);
    EXPECT_GT(on.Count(shade[PANEL_BRUSH], place.left, place.top, place.right, place.bottom),
              (place.right - place.left) * (place.bottom - place.top) / 2)
        << "a panel of the scene's panel colour";
    EXPECT_GT(on.Count(forecolor, place.left, place.top, place.right, place.bottom), 200)
        << "its text";
    // The data panel right of it is as it was without the panel.
    for (int x = static_cast<int>(hMargin) + 6; x < FRAME_WIDTH; x += 37)
        for (int y = 0; y < 200; y += 7)
            ASSERT_EQ(on.At(x, y), off.At(x, y)) << x << "," << y;

    // Live: the orbit found again from the state the frame shows.
    list.head->vel.fy *= 1.2; // faster: an ellipse with its pericentre here
    list.DrawAll(on.mem, &panel);
    EXPECT_EQ(panel.Lines()[0], "planet 2 about Sun (ellipse)");
    EXPECT_NE(panel.Lines()[1], "a  2 AU");
    // The Sun goes round nothing.
    physics.Select(list.head->next);
    EXPECT_EQ(panel.Update(list),
              (std::vector<std::string>{"Orbit of Sun", "no body dominates its motion"}));
}

TEST_F(ClassroomLayers, TheConvergencePanelSaysTheVerdictInTheSceneTopLeft) {
    MassList list;
    SunAndPlanet(list, 1.0);
    ConvergenceCheck check;
    ConvergencePanel panel(check);
    Frame off;
    list.DrawAll(off.mem, &panel);
    const int top = static_cast<int>(barsHeight);
    EXPECT_EQ(off.Count(shade[PANEL_BRUSH], 0, top, 300, top + 60), 0)
        << "nothing while the check is off";

    ASSERT_TRUE(check.Start(list));
    EXPECT_EQ(ConvergenceLines(check, list.passes),
              (std::vector<std::string>{"Convergence: measuring",
                                        "against a copy at half the pass (twice the work)"}));
    list.UpdateAll();
    check.AfterPass(list);
    Frame on;
    list.DrawAll(on.mem, &panel);
    EXPECT_GT(on.Count(shade[PANEL_BRUSH], 0, top, 300, top + 60), 3000);
    EXPECT_GT(on.Count(forecolor, 0, top, 300, top + 60), 100);
    const std::vector<std::string> lines = ConvergenceLines(check, list.passes);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Convergence: " + ConvergenceVerdict(check.Difference()));
    EXPECT_EQ(lines[1].rfind("positions differ by ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], "over 1 passes, against a copy at half the pass");
}

// Each depth of the stack calls its layers in the order given.
TEST_F(ClassroomLayers, TheStackLaysEachLayerInOrder) {
    struct Log : SceneLayers {
        std::string* into;
        char name;
        void BehindGlyphs(MassList&, JexMemDC&) override { *into += std::string("b") + name; }
        void OverGlyphs(MassList&, JexMemDC&) override { *into += std::string("g") + name; }
        void OverDataLines(MassList&, JexMemDC&) override { *into += std::string("d") + name; }
    };
    std::string calls;
    Log a, b, c;
    a.into = b.into = c.into = &calls;
    a.name = '1', b.name = '2', c.name = '3';
    SceneLayerStack stack(a, b, c);
    MassList list;
    SunAndPlanet(list, 1.0);
    Frame frame;
    list.DrawAll(frame.mem, &stack);
    EXPECT_EQ(calls, "b1b2b3g1g2g3d1d2d3");
}

} // namespace
