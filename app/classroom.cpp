// The classroom's readouts, fed by the run.
#include "app/classroom.h"

#include "app/run_host.h"
#include "core/mass_list.h"
#include "view/physics_overlay.h"

Classroom::Classroom(RunHost& runHost, PhysicsOverlay& physics)
    : host(runHost), orbitPanel(physics), keplerLaw(runHost),
      layers(physics, orbitPanel, convergencePanel) {}

bool Classroom::SetConvergenceChecked(bool on) {
    if (!on) {
        convergence.Stop();
        return true;
    }
    const MassList* list = host.Bodies();
    if (!list || host.Building())
        return false;
    return convergence.Start(*list);
}

void Classroom::AfterPass(const MassList& list) {
    convergence.AfterPass(list);
    keplerLaw.AfterPass(list);
}

void Classroom::AfterTick() {
    keplerLaw.AfterTick();
}

void Classroom::SystemReplaced() {
    if (ConvergenceChecked())
        SetConvergenceChecked(true);
    keplerLaw.Restart();
}

void Classroom::SystemRewound() {
    SystemReplaced();
}
