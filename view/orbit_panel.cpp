// The orbit panel: the picked body's orbit worked out and drawn each frame.
#include "view/orbit_panel.h"

#include "core/mass.h"
#include "core/mass_list.h"
#include "core/orbit_reference.h"
#include "core/orbit_text.h"
#include "core/readout_units.h"
#include "core/units.h"
#include "framework/jex_memdc.h"
#include "view/physics_overlay.h"
#include "view/text_panel.h"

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
    return DrawTextPanel(dc, lines, SceneCorner::TOP_RIGHT);
}

void OrbitPanel::OverDataLines(MassList& list, JexMemDC& frame) {
    if (!shown)
        return;
    Update(list);
    Draw(frame.hDC);
}
