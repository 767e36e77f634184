// The mouse camera on the real main window: the wheel zooms by the zoom keys' steps about the
// pointer, a left-drag on empty space pans by the pointer's motion, a right-drag turns and
// tilts, a click still selects a body or ends the selection, and the tool bar keeps its
// buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/kinds.h"
#include "core/mass_list.h"
#include "platform/testing.h"
#include "tests/app/app_window_fixture.h"
#include "view/geometry.h"
#include "view/glyphs.h"
#include "view/picking.h"

namespace {

class MouseCameraTest : public AppWindowTest {
  protected:
    HWND Hwnd() const { return window->hWnd; }
    int Bar() const { return window->barHeight; }

    // The client point of a body's glyph centre in the camera as it stands.
    POINT Screen(Mass& body) {
        const GlyphPlace g = PlaceGlyph(body);
        EXPECT_TRUE(g.drawn) << "body " << body.id;
        return POINT{g.x, g.y + Bar()};
    }

    // A body of the list by id.
    Mass* Body(int id) { return FindBody(*window->massList, id); }

    // A left-drag on the scene from (x0, y0) through `steps` moves to (x1, y1), let go there.
    void LeftDrag(int x0, int y0, int x1, int y1, int steps = 4) {
        TestMouseDown(Hwnd(), x0, y0);
        TestRunUntilIdle();
        for (int i = 1; i <= steps; ++i) {
            TestMouseDrag(Hwnd(), x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
            TestRunUntilIdle();
        }
        TestMouseUp(Hwnd(), x1, y1);
        TestRunUntilIdle();
    }

    void Wheel(int x, int y, int turn) {
        TestMouseWheel(Hwnd(), x, y, turn);
        TestRunUntilIdle();
    }

    // The bodies far off the scene's right (so that a point of the scene is empty space),
    // drawn paused.
    void ClearTheScene() {
        LRCount = 30000.0f;
        GravityWindowTesting::StillRedraw(*window);
        ASSERT_EQ(PickBody(*window->massList, 200, 200), nullptr);
    }
};

TEST_F(MouseCameraTest, TheWheelZoomsByTheKeysSteps) {
    const int x = static_cast<int>(hCenter), y = static_cast<int>(vCenter) + Bar();
    struct Case {
        int turn;    // of one wheel event
        float scale; // after it, from the one before
    } cases[] = {
        {WHEEL_DELTA, 0.5f},      // away from the user: closer, as F5
        {WHEEL_DELTA, 0.25f},     // again
        {-WHEEL_DELTA, 0.5f},     // towards the user: farther, as F6
        {60, 0.5f},               // half a notch of a touchpad: nothing yet
        {60, 0.25f},              // the other half: one step
        {-2 * WHEEL_DELTA, 1.0f}, // two notches at once: two steps
        {-WHEEL_DELTA, 2.0f},
    };
    for (const Case& c : cases) {
        Wheel(x, y, c.turn);
        EXPECT_EQ(window->massList->scale, c.scale) << "after a turn of " << c.turn;
    }
    // The keys' limits hold: 1/64 .. 64.
    for (int i = 0; i < 12; ++i)
        Wheel(x, y, WHEEL_DELTA);
    EXPECT_EQ(window->massList->scale, 1.0f / 64.0f);
    for (int i = 0; i < 16; ++i)
        Wheel(x, y, -WHEEL_DELTA);
    EXPECT_EQ(window->massList->scale, 64.0f);
}

TEST_F(MouseCameraTest, TheWheelKeepsThePointUnderThePointerInPlace) {
    // Bodies at the camera's depth 0 (z = 0 with no angles), of two kinds, with and without a
    // depth offset; zooming in and out at their glyph's centre.
    Mass* star = nullptr;
    Mass* planet = nullptr;
    for (Mass* m = window->massList->head; m; m = m->next) {
        if (m->IsTextLine() || m->id == 1)
            continue;
        if (!star && m->kind == KIND_STAR)
            star = m;
        if (!planet && m->kind == KIND_PLANET)
            planet = m;
    }
    ASSERT_NE(planet, nullptr);
    struct Case {
        const char* what;
        int depthKeys; // F7 presses first
        int turn;
        bool planetToo; // the planet's own factor equals the star's only without a depth offset
    } cases[] = {
        {"in, no depth offset", 0, WHEEL_DELTA, true},
        {"out, no depth offset", 0, -WHEEL_DELTA, true},
        {"in, a depth offset", 3, WHEEL_DELTA, false},
        {"out, a depth offset", 3, -WHEEL_DELTA, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Key(VK_HOME);
        for (int i = 0; i < c.depthKeys; ++i)
            Key(VK_F7);
        for (Mass* body : {star, planet}) {
            if (!body || (body == planet && !c.planetToo))
                continue;
            // Placed a little off the centre, at depth 0, where the scene shows it.
            body->pos = JexPoint(1.2, -0.8, 0.0);
            GravityWindowTesting::StillRedraw(*window);
            const float before = window->massList->scale;
            const POINT at = Screen(*body);
            Wheel(at.x, at.y, c.turn);
            ASSERT_NE(window->massList->scale, before);
            const POINT now = Screen(*body);
            EXPECT_LE(std::abs(now.x - at.x), 1) << "body " << body->id;
            EXPECT_LE(std::abs(now.y - at.y), 1) << "body " << body->id;
            Key(VK_HOME);
            for (int i = 0; i < c.depthKeys; ++i)
                Key(VK_F7);
        }
    }
    // Over the data panel the zoom is the key's, about the scene's centre: no pan.
    Key(VK_HOME);
    Wheel(static_cast<int>(width) - 20, 100, WHEEL_DELTA);
    EXPECT_EQ(window->massList->scale, 0.5f);
    EXPECT_EQ(LRCount, 0.0f);
    EXPECT_EQ(UDCount, 0.0f);
}

TEST_F(MouseCameraTest, ALeftDragOnEmptySpacePansByThePointersMotion) {
    ClearTheScene();
    struct Case {
        int dx, dy;
    } cases[] = {{40, 0}, {-25, 30}, {0, -60}, {7, 9}};
    for (const Case& c : cases) {
        const float lr = LRCount, ud = UDCount;
        LeftDrag(200, 200, 200 + c.dx, 200 + c.dy);
        // The scene follows the pointer: right raises LRCount, down lowers UDCount.
        EXPECT_EQ(LRCount, lr + static_cast<float>(c.dx)) << c.dx << "," << c.dy;
        EXPECT_EQ(UDCount, ud - static_cast<float>(c.dy)) << c.dx << "," << c.dy;
    }
    // The pan stays within the offsets the view handles.
    LRCount = MAX_SHIFT - 10.0f;
    LeftDrag(200, 200, 260, 200);
    EXPECT_EQ(LRCount, static_cast<float>(MAX_SHIFT));

    // Outside the scene (the data panel, the tool bar) a drag pans nothing.
    const float lr = LRCount, ud = UDCount;
    LeftDrag(static_cast<int>(width) - 30, 200, static_cast<int>(width) - 90, 260);
    LeftDrag(200, 5, 260, 5);
    EXPECT_EQ(LRCount, lr);
    EXPECT_EQ(UDCount, ud);
}

TEST_F(MouseCameraTest, AClickStillSelectsAndOnEmptySpaceEndsTheSelection) {
    Mass* star = Body(1); // at the centre, maybe under another glyph: the one drawn over it
    ASSERT_NE(star, nullptr);
    const POINT at = Screen(*star);
    const Mass* body = PickBody(*window->massList, at.x, at.y - Bar());
    ASSERT_NE(body, nullptr);
    const int id = static_cast<int>(body->id);
    // A click on the body selects it; a drag that begins on it pans nothing.
    LeftDrag(at.x, at.y, at.x + 30, at.y + 20);
    EXPECT_EQ(RunOf(*window).Physics().Selected(), id);
    EXPECT_EQ(LRCount, 0.0f);
    EXPECT_EQ(UDCount, 0.0f);

    ClearTheScene();
    // A drag on empty space pans and keeps the selection.
    LeftDrag(200, 200, 240, 200);
    EXPECT_EQ(RunOf(*window).Physics().Selected(), id);
    // A click there, even one that wobbles a pixel or two, ends it and pans nothing.
    const float lr = LRCount;
    LeftDrag(200, 200, 202, 201, 2);
    EXPECT_EQ(RunOf(*window).Physics().Selected(), 0);
    EXPECT_EQ(LRCount, lr);
}

TEST_F(MouseCameraTest, ARightDragTurnsAndTilts) {
    ClearTheScene();
    auto rightDrag = [&](int dx, int dy) {
        TestRightMouseDown(Hwnd(), 300, 250);
        TestRunUntilIdle();
        for (int i = 1; i <= 3; ++i) {
            TestMouseDrag(Hwnd(), 300 + dx * i / 3, 250 + dy * i / 3, true);
            TestRunUntilIdle();
        }
        TestRightMouseUp(Hwnd(), 300 + dx, 250 + dy);
        TestRunUntilIdle();
    };
    rightDrag(60, 0);
    EXPECT_DOUBLE_EQ(window->massList->turn, 30.0);
    EXPECT_DOUBLE_EQ(window->massList->tilt, 0.0);
    rightDrag(-20, 40);
    EXPECT_DOUBLE_EQ(window->massList->turn, 20.0);
    EXPECT_DOUBLE_EQ(window->massList->tilt, 20.0);
    EXPECT_EQ(LRCount, 30000.0f) << "a right-drag pans nothing";
    // The projection shows it: Home puts both back, as it does for the keys.
    Key(VK_HOME);
    EXPECT_EQ(window->massList->turn, 0.0);
    EXPECT_EQ(window->massList->tilt, 0.0);
}

TEST_F(MouseCameraTest, WhileRunningTheNextTickCarriesTheRequestsOut) {
    ClearTheScene();
    window->timerInterval = 100000; // no tick comes by itself
    RunCommand(*window, CMD_RESUME);
    ASSERT_EQ(window->timerRunning, 1);
    LeftDrag(200, 200, 250, 200);
    Wheel(200, 200, WHEEL_DELTA);
    EXPECT_EQ(LRCount, 30000.0f);
    EXPECT_EQ(window->massList->scale, 1.0f);
    SingleStep(*window);
    EXPECT_EQ(window->massList->scale, 0.5f);
    EXPECT_NE(LRCount, 30000.0f);
    RunCommand(*window, CMD_PAUSE);
}

TEST_F(MouseCameraTest, TheToolBarButtonsStillWork) {
    // The pause button (x 6..32) and the resume button (33..59) in the row above y 19.
    TestMouseMove(Hwnd(), 46, 8);
    TestMouseDown(Hwnd(), 46, 8);
    TestMouseUp(Hwnd(), 46, 8);
    TestRunUntilIdle();
    EXPECT_EQ(window->timerRunning, 1);
    TestMouseMove(Hwnd(), 20, 8);
    TestMouseDown(Hwnd(), 20, 8);
    TestMouseDrag(Hwnd(), 60, 30); // a press on the tool bar that moves pans nothing
    TestMouseUp(Hwnd(), 60, 30);
    TestRunUntilIdle();
    EXPECT_EQ(window->timerRunning, 0);
    EXPECT_EQ(LRCount, 0.0f);
    EXPECT_EQ(UDCount, 0.0f);
}

} // namespace
