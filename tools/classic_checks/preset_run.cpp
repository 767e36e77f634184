// A classic system's run: its build, its passes through the list, its states.
#include "tools/classic_checks/preset_run.h"

#include "core/gauss_radau.h"
#include "core/system_state.h"
#include "core/units.h"

PresetRun::PresetRun(const ClassicSystem& system)
    : methodBefore(method), epsilonBefore(gaussRadauEpsilon) {
    UseClassicUnits(system);
    method = system.method;
    gaussRadauEpsilon = GAUSS_RADAU_EPSILON;
    const int ids = StarCount; // the build numbers its bodies; nothing else may see that
    StarCount = 0;
    AddClassicSystem(list, system);
    StarCount = ids;
    for (Mass* b = list.head; b; b = b->next)
        bodies.insert(bodies.begin(), b);
    for (const Mass* b : bodies) {
        mass.push_back(b->mass);
        kinds.push_back(b->kind);
    }
    pos.resize(3 * bodies.size());
    vel.resize(3 * bodies.size());
}

PresetRun::~PresetRun() {
    method = methodBefore;
    gaussRadauEpsilon = epsilonBefore;
}

bool PresetRun::Pass() {
    if (failed)
        return false;
    const size_t merged = list.merges.size();
    list.UpdateAll();
    // A merge takes a body out of the list, and the checks follow every body.
    const bool ok = !list.passRefused && list.merges.size() == merged;
    if (ok)
        ++passes;
    failed = !ok;
    return ok;
}

BodyStates PresetRun::States() {
    for (size_t i = 0; i < bodies.size(); ++i) {
        const Mass& b = *bodies[i];
        const double p[3] = {b.pos.fx, b.pos.fy, b.pos.fz};
        const double u[3] = {b.vel.fx, b.vel.fy, b.vel.fz};
        for (int c = 0; c < 3; ++c) {
            pos[3 * i + c] = p[c];
            vel[3 * i + c] = u[c];
        }
    }
    return BodyStates{bodies.size(), pos.data(), vel.data(), mass.data(), kinds.data()};
}

long PresetRun::IndexOf(const char* name) const {
    for (size_t i = 0; i < bodies.size(); ++i)
        if (bodies[i]->name == name)
            return static_cast<long>(i);
    return -1;
}
