// The main window follows its size: the drawing area is laid out again for each new client
// size once the window no longer fills the desktop as it did at start-up.
#include <algorithm>

#include "app/gravity_window.h"
#include "core/mass.h"
#include "core/system_state.h"
#include "view/geometry.h"
#include "view/glyphs.h"
#include "view/scene.h"

void GravityWindow::ClientResized(UINT kind, int clientWidth, int clientHeight) {
    // Sizes before the start-up show are the window being set up; a minimized window keeps
    // its layout for when it comes back.
    if (!shownAtStartup || !frameDC || kind == SIZE_MINIMIZED || clientWidth <= 0 ||
        clientHeight <= 0)
        return;
    if (!layoutFollowsClient && IsZoomed(hWnd))
        return; // still maximized: the layout made for the work area fits
    if (layoutFollowsClient && clientWidth == fittedWidth && clientHeight == fittedHeight)
        return;
    FitLayoutToClient(clientWidth, clientHeight);
}

unsigned GravityWindow::DataPanelRoom() const {
    const LabelMeasure measure;
    return measure.Dc() ? ::DataPanelRoom(measure.Dc(), static_cast<unsigned>(hInc)) : 0;
}

void GravityWindow::LimitClientSize(MINMAXINFO& limits) const {
    limits.ptMinTrackSize.x =
        static_cast<LONG>(MinimumLayoutWidth(static_cast<unsigned>(hInc), DataPanelRoom()));
    limits.ptMinTrackSize.y = static_cast<LONG>(
        MinimumLayoutHeight(static_cast<unsigned>(barHeight), static_cast<unsigned>(vInc)));
}

void GravityWindow::FitLayoutToClient(int clientWidth, int clientHeight) {
    layoutFollowsClient = true;
    fittedWidth = clientWidth;
    fittedHeight = clientHeight;
    // The desktop keeps the window at least this large; a smaller screen shows part of it.
    MINMAXINFO limits{};
    LimitClientSize(limits);
    const auto w = static_cast<unsigned>(std::max<LONG>(clientWidth, limits.ptMinTrackSize.x));
    const auto h = static_cast<unsigned>(std::max<LONG>(clientHeight, limits.ptMinTrackSize.y));
    // The status texts start at a sixth of the window, as they start at a sixth of the work
    // area while the window fills it.
    statusTextX = static_cast<int>(w / 6);
    LayOutDrawingArea(w, h, DataPanelRoom());
    if (!building)
        Paint(WM_PAINT, 0, 0);
}

void GravityWindow::MoveHintLine(unsigned oldWidth, unsigned oldHeight) {
    if (!msgStatus)
        return;
    JexPoint& at = msgStatus->pos;
    int x = at.x + static_cast<int>(width / 6) - static_cast<int>(oldWidth / 6);
    int y = at.y + static_cast<int>(height) - static_cast<int>(oldHeight);
    // The message panel runs from vMargin + 24 to 3 bars above the bottom.
    const int top = static_cast<int>(vMargin) + 24 + 2;
    const int lowest = static_cast<int>(height) - 3 * barHeight - vInc - 2;
    y = std::max(std::min(y, lowest), top);
    // The key help, its longest text, ends inside the message panel (left of hMargin + hInc).
    const int keyHelp = LabelMeasure().Width(strings[SLOT_KEY_HELP]);
    x = std::min(x, static_cast<int>(hMargin) + hInc - 2 - keyHelp);
    x = std::max(x, hInc);
    at = JexPoint(x, y, 0);
}
