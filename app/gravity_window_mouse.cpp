// The mouse camera over the scene: the wheel zooms about the pointer by the zoom keys' steps, a
// left-drag on empty space pans as the arrow keys do, continuously, and a right-drag turns and
// tilts the view. A click still selects (or, on empty space, ends the selection); the tool bar
// keeps its buttons.
#include <cstdlib>

#include "app/gravity_window.h"
#include "core/mass_list.h"
#include "view/geometry.h"
#include "view/picking.h"

namespace {

constexpr int DRAG_SLOP = 3;              // px a press may wobble and still be a click
constexpr double DEGREES_PER_PIXEL = 0.5; // of a right-drag: across the scene is a turn or two

} // namespace

bool GravityWindow::InScene(int x, int y) const {
    // The frame starts barHeight below the client top; the scene is its area left of the
    // data panel and above the scale strip.
    const int fx = x, fy = y - barHeight;
    return fx >= 0 && fy >= 0 && fx <= static_cast<int>(hMargin + 5) &&
           fy <= static_cast<int>(vMargin + 5);
}

bool GravityWindow::PressScene(int x, int y) {
    if (!massList || building || !InScene(x, y))
        return false;
    if (Mass* body = PickBody(*massList, x, y - barHeight)) {
        run.Physics().Select(body);
        StillRedraw();
        return true;
    }
    // Empty space: a drag pans; let go without moving, it was a click that ends the selection.
    drag = Drag::PRESSED;
    dragX = x;
    dragY = y;
    return true;
}

void GravityWindow::lButtonUp(LPARAM) {
    if (drag == Drag::PRESSED && massList && !building) {
        run.Physics().Select(nullptr);
        StillRedraw();
    }
    if (drag != Drag::TURNING)
        drag = Drag::NONE;
}

void GravityWindow::rButtonDown(LPARAM l) {
    const int x = GET_X_LPARAM(l), y = GET_Y_LPARAM(l);
    if (!massList || building || !InScene(x, y) || drag != Drag::NONE)
        return;
    drag = Drag::TURNING;
    dragX = x;
    dragY = y;
}

void GravityWindow::rButtonUp(LPARAM) {
    if (drag == Drag::TURNING)
        drag = Drag::NONE;
}

bool GravityWindow::DragTo(WPARAM w, LPARAM l) {
    const int x = GET_X_LPARAM(l), y = GET_Y_LPARAM(l);
    // A button let go where the window did not see it (over another window) ends its drag.
    if ((drag == Drag::PRESSED || drag == Drag::PANNING) && !(w & MK_LBUTTON))
        drag = Drag::NONE;
    if (drag == Drag::TURNING && !(w & MK_RBUTTON))
        drag = Drag::NONE;
    if (drag == Drag::NONE || !massList || building)
        return false;
    if (drag == Drag::PRESSED) {
        if (std::abs(x - dragX) < DRAG_SLOP && std::abs(y - dragY) < DRAG_SLOP)
            return true; // still a click
        drag = Drag::PANNING;
    }
    const int dx = x - dragX, dy = y - dragY;
    dragX = x;
    dragY = y;
    PointerRequest& request = massList->pointer;
    if (drag == Drag::PANNING) {
        // The scene follows the pointer, as the arrow keys move it: right raises LRCount, down
        // lowers UDCount.
        request.panX += static_cast<float>(dx);
        request.panY -= static_cast<float>(dy);
    } else {
        request.turn += dx * DEGREES_PER_PIXEL;
        request.tilt += dy * DEGREES_PER_PIXEL;
    }
    StillRedraw();
    return true;
}

void GravityWindow::MouseWheel(WPARAM w, LPARAM l) {
    if (!massList || building)
        return;
    // A wheel turns by whole notches; a touchpad's finer turns add up to them. Each notch is
    // one step, as one key press: a paused view draws each, a running one takes the first at
    // its next tick (a frame carries out one scale request).
    wheelTurn += GET_WHEEL_DELTA_WPARAM(w);
    const int x = GET_X_LPARAM(l), y = GET_Y_LPARAM(l);
    while (std::abs(wheelTurn) >= WHEEL_DELTA && massList) {
        const bool closer = wheelTurn > 0; // away from the user: closer, as F5
        wheelTurn -= closer ? WHEEL_DELTA : -WHEEL_DELTA;
        if (closer)
            massList->halveScale = true;
        else
            massList->doubleScale = true;
        // About the pointer over the scene, else about the scene's centre as the keys do.
        PointerRequest& request = massList->pointer;
        request.zoomAtPoint = InScene(x, y);
        request.x = x;
        request.y = y - barHeight;
        StillRedraw();
    }
}
