// What the window shows of the physics beside the bodies: the conservation line, the trails,
// the bodies' names, the selected body (its ring, its marked data line, its name over its
// data page) and the camera that follows it. Laid into each frame as the scene's layers.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "core/conservation.h"
#include "view/scene.h"
#include "view/trail_store.h"

class Mass;

// Room for the conservation line, terminator included.
inline constexpr size_t CONSERVATION_LINE_CHARS = 160;

// "E -1.2346e-03 su  dE/E0 +1.2e-06 integration  merges -0.80 % (3)  dP 3.1e-16  dL 2.4e-14":
// the energy now (system units), the integration error, the merges' share in percent and
// their count, the momentum and angular momentum drift; an em dash for a value that could not
// be computed (the reference gives no scale, or a sum left the range of numbers). Returns the
// length written.
int FormatConservationLine(const ConservationReadout& readout, char* text, size_t size);

// The frame y of the conservation line's top: in the message panel below the scene, on the
// line below the hint line (msgStatus), or above it when the panel has no room below.
int ConservationLineTop();

class PhysicsOverlay : public SceneLayers {
  public:
    // ---- The two switches: kept here only; the window's keys, menu and settings set them --
    bool ConservationShown() const { return conservationShown; }
    void SetConservationShown(bool on) { conservationShown = on; }
    bool TrailsShown() const { return trailsShown; }
    // Off forgets the trails; on starts them from the next pass.
    void SetTrailsShown(bool on);
    bool NamesShown() const { return namesShown; }
    void SetNamesShown(bool on) { namesShown = on; }

    // ---- The system's life -----------------------------------------------------------------
    // A new system (built or opened): the readout's reference, no trails, no selection.
    void NewSystem(const MassList& list);
    // The same system at another moment (rewound): the readout's reference and no trails;
    // the selection stays when its body is there.
    void Rewound(MassList& list);
    // After each pass: the trails, and a selected body that merged hands the selection to
    // its absorber.
    void AfterPass(MassList& list);
    // After the passes of a frame: the readout measures the list. A measurement that took
    // longer than READOUT_THROTTLE waits until ten times its cost has passed since it was
    // made (a system of a hundred thousand bodies costs a tree of its own): the readout then
    // follows the run a few times a second instead of every frame. A new or rewound system is
    // measured at once.
    void AfterPasses(const MassList& list);

    // ---- Selection and follow --------------------------------------------------------------
    int32_t Selected() const { return selected; } // id, 0 when none
    // Selects the body (null: ends the selection) and shows its data page.
    void Select(Mass* body);
    bool Following() const { return following && selected != 0; }
    void SetFollowing(bool on) { following = on; }
    // The pan offsets that put the body's projection at the scene's centre (clamped to the
    // pixel range the view handles).
    static void Centre(const MassList& list, const Mass& body);

    const ConservationReadout& Readout() const { return readout; }
    const TrailStore& Trails() const { return trails; }

    // ---- The scene's layers ----------------------------------------------------------------
    void BehindGlyphs(MassList& list, JexMemDC& frame) override;  // follow, trails
    void OverGlyphs(MassList& list, JexMemDC& frame) override;    // names, the selection ring
    void OverDataLines(MassList& list, JexMemDC& frame) override; // marked line, title, readout

  private:
    bool conservationShown = false;
    bool trailsShown = false;
    bool namesShown = false;
    int32_t selected = 0;
    bool following = false;
    ConservationReadout readout;
    TrailStore trails;
    // The last measurement: when it was made and what it cost.
    std::chrono::steady_clock::time_point measuredAt{};
    std::chrono::steady_clock::duration measureCost{};
};

// Readouts that cost more than this are spaced out (PhysicsOverlay::AfterPasses).
inline constexpr std::chrono::milliseconds READOUT_THROTTLE{2};
