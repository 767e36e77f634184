// The classroom's readouts of the run: the picked body's orbit beside the data page, the
// Kepler's law window and the convergence check, fed by the run after every pass and every
// frame and laid into the frame with the physics views.
#pragma once

#include "app/kepler_law_window.h"
#include "core/convergence_check.h"
#include "view/convergence_panel.h"
#include "view/layer_stack.h"
#include "view/orbit_panel.h"

class MassList;
class PhysicsOverlay;
class RunHost;

class Classroom {
  public:
    Classroom(RunHost& host, PhysicsOverlay& physics);
    Classroom(const Classroom&) = delete;
    Classroom& operator=(const Classroom&) = delete;

    OrbitPanel& Orbit() { return orbitPanel; }
    const OrbitPanel& Orbit() const { return orbitPanel; }
    KeplerLawWindow& KeplerLaw() { return keplerLaw; }
    const ConvergenceCheck& Convergence() const { return convergence; }
    // The check on (the shadow made from the host's list now) or off; false when it could not
    // start (no list, no memory), and it stays off.
    bool SetConvergenceChecked(bool on);
    bool ConvergenceChecked() const { return convergence.State() != ConvergenceState::OFF; }

    // The frame's layers: the physics views, then the orbit panel and the convergence panel.
    SceneLayers& Layers() { return layers; }

    void AfterPass(const MassList& list); // the shadow's passes, the turns of Kepler's table
    void AfterTick();                     // Kepler's table now and then
    void SystemReplaced();                // the check and the turns start afresh
    void SystemRewound();

  private:
    RunHost& host;
    OrbitPanel orbitPanel;
    KeplerLawWindow keplerLaw;
    ConvergenceCheck convergence;
    ConvergencePanel convergencePanel{convergence};
    SceneLayerStack layers;
};
