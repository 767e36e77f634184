// The orbit panel (View > Orbit of the picked body): the picked body's orbit about the body
// that dominates its motion (core/orbit_reference.h), its elements, period and specific
// energy, worked out again for every frame and drawn in a small panel in the scene's top right
// corner, beside the data page. Laid into the frame as a scene layer over the data lines.
#pragma once

#include <string>
#include <vector>

#include "core/body_states.h"
#include "platform/api.h"
#include "view/scene.h"

class PhysicsOverlay;

class OrbitPanel : public SceneLayers {
  public:
    // The panel follows the selection of `physics`.
    explicit OrbitPanel(const PhysicsOverlay& physics) : physics(physics) {}

    bool Shown() const { return shown; }
    void SetShown(bool on) { shown = on; }

    // The lines for the state of `list` now (OrbitPanelLines of core/orbit_text.h, in the units
    // in force): O(N), the bodies copied into arrays and the picked body's reference found.
    const std::vector<std::string>& Update(const MassList& list);
    const std::vector<std::string>& Lines() const { return lines; }
    // The panel of the last Update drawn on `dc` in the font selected there, in the scene's top
    // right corner (DrawTextPanel of view/text_panel.h): its place in the frame.
    RECT Draw(HDC dc) const;

    void BehindGlyphs(MassList&, JexMemDC&) override {}
    void OverGlyphs(MassList&, JexMemDC&) override {}
    void OverDataLines(MassList& list, JexMemDC& frame) override; // Update and Draw, when shown

  private:
    const PhysicsOverlay& physics;
    bool shown = false;
    BodyStateArrays arrays;         // kept from frame to frame: no allocation once they fit
    std::vector<std::string> lines; // of the last Update
};
