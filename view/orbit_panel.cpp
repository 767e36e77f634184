// The orbit panel: the picked body's orbit worked out and drawn each frame.
#include "view/orbit_panel.h"

#include "core/mass_list.h"
#include "core/orbit_text.h"
#include "core/readout_units.h"
#include "framework/jex_memdc.h"
#include "view/physics_overlay.h"
#include "view/text_panel.h"

const std::vector<std::string>& OrbitPanel::Update(const MassList& list) {
    lines = OrbitPanelLines(UnitsInForce(), OrbitSubjectOf(list, physics.Selected(), arrays));
    return lines;
}

RECT OrbitPanel::Draw(HDC dc) const {
    return DrawTextPanel(dc, lines, SceneCorner::TOP_RIGHT);
}

void OrbitPanel::OverDataLines(MassList& list, JexMemDC& frame) {
    if (!shown)
        return;
    Update(list);
    Draw(frame.hDC);
}
