// The orbit panel: the picked body's orbit worked out and drawn each frame.
#include "view/orbit_panel.h"

#include <algorithm>

#include "core/mass.h"
#include "core/mass_list.h"
#include "core/orbit_reference.h"
#include "core/orbit_text.h"
#include "core/readout_units.h"
#include "core/units.h"
#include "framework/jex_memdc.h"
#include "view/colours.h"
#include "view/geometry.h"
#include "view/pens.h"
#include "view/physics_overlay.h"
#include "view/scene.h"

namespace {

constexpr int PANEL_PAD = 5;    // px between the panel's edge and its text
constexpr int PANEL_LINE = 14;  // px from one line to the next
constexpr int PANEL_MARGIN = 6; // px between the panel and the scene's frame lines

} // namespace

const std::vector<std::string>& OrbitPanel::Update(const MassList& list) {
    OrbitPanelSubject subject;
    CollectBodyStates(list, arrays);
    const long picked = physics.Selected() ? arrays.IndexOfId(physics.Selected()) : -1;
    if (picked >= 0) {
        const Mass& body = *arrays.bodies[static_cast<size_t>(picked)];
        subject.body = BodyLabel(body);
        PickedOrbit p;
        if (OrbitOfBody(arrays.View(), static_cast<size_t>(picked), G, p)) {
            subject.hasOrbit = true;
            subject.orbit = p.orbit;
            subject.reference = BodyLabel(*arrays.bodies[static_cast<size_t>(p.reference.primary)]);
            if (p.reference.secondary >= 0)
                subject.reference +=
                    " + " + BodyLabel(*arrays.bodies[static_cast<size_t>(p.reference.secondary)]);
        }
    }
    lines = OrbitPanelLines(UnitsInForce(), subject);
    return lines;
}

RECT OrbitPanel::Draw(HDC dc) const {
    int widest = 0;
    for (const std::string& line : lines) {
        SIZE extent{};
        if (!GetTextExtentPoint32A(dc, line.c_str(), static_cast<int>(line.size()), &extent))
            return RECT{};
        widest = std::max(widest, static_cast<int>(extent.cx));
    }
    if (lines.empty())
        return RECT{};
    // In the scene's top right corner, below its status strip, clear of its frame lines.
    const int right = static_cast<int>(hMargin) - PANEL_MARGIN;
    const int top = static_cast<int>(barsHeight) + PANEL_MARGIN;
    const RECT place{right - widest - 2 * PANEL_PAD, top, right,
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

void OrbitPanel::OverDataLines(MassList& list, JexMemDC& frame) {
    if (!shown)
        return;
    Update(list);
    Draw(frame.hDC);
}
