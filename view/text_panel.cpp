// The scene's text panels.
#include "view/text_panel.h"

#include <algorithm>

#include "view/colours.h"
#include "view/geometry.h"
#include "view/pens.h"
#include "view/scene.h"

namespace {

constexpr int PANEL_PAD = 5;    // px between the panel's edge and its text
constexpr int PANEL_LINE = 14;  // px from one line to the next
constexpr int PANEL_MARGIN = 6; // px between the panel and the scene's edges

} // namespace

RECT DrawTextPanel(HDC dc, const std::vector<std::string>& lines, SceneCorner corner, int below) {
    if (lines.empty())
        return RECT{};
    int widest = 0;
    for (const std::string& line : lines) {
        SIZE extent{};
        if (!GetTextExtentPoint32A(dc, line.c_str(), static_cast<int>(line.size()), &extent))
            return RECT{};
        widest = std::max(widest, static_cast<int>(extent.cx));
    }
    const int panelWidth = widest + 2 * PANEL_PAD;
    const int left = corner == SceneCorner::TOP_LEFT
                         ? PANEL_MARGIN
                         : static_cast<int>(hMargin) - PANEL_MARGIN - panelWidth;
    const int top = static_cast<int>(barsHeight) + PANEL_MARGIN + below;
    const RECT place{left, top, left + panelWidth,
                     top + static_cast<int>(lines.size()) * PANEL_LINE + 2 * PANEL_PAD};
    const HGDIOBJ previousPen = SelectObject(dc, pen[PANEL_PEN]);
    const HGDIOBJ previousBrush = SelectObject(dc, brush[PANEL_BRUSH]);
    Rectangle(dc, place.left, place.top, place.right, place.bottom);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldText = SetTextColor(dc, forecolor);
    int y = place.top + PANEL_PAD;
    for (const std::string& line : lines) {
        TextOutA(dc, place.left + PANEL_PAD, y, line.c_str(), static_cast<int>(line.size()));
        y += PANEL_LINE;
    }
    SetTextColor(dc, oldText);
    if (oldMode)
        SetBkMode(dc, oldMode);
    if (previousPen)
        SelectObject(dc, previousPen);
    if (previousBrush)
        SelectObject(dc, previousBrush);
    return place;
}
