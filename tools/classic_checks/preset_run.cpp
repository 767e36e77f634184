// A classic system's run: its build, its passes, its states.
#include "tools/classic_checks/preset_run.h"

#include <cstring>

#include "core/system_state.h"
#include "core/units.h"

PresetRun::PresetRun(const ClassicSystem& system) {
    UseClassicUnits(system);
    const int ids = StarCount; // the build numbers its bodies; nothing else may see that
    StarCount = 0;
    AddClassicSystem(list, system);
    StarCount = ids;
    for (Mass* b = list.head; b; b = b->next)
        bodies.insert(bodies.begin(), b);
    const int n = static_cast<int>(bodies.size());
    gaussRadau = system.method == CLASSIC_METHOD_GAUSS_RADAU;
    method = gaussRadau ? METHOD_EULER : system.method;
    x.resize(3 * n);
    v.resize(3 * n);
    std::vector<double> radius;
    for (int i = 0; i < n; ++i) {
        const Mass& b = *bodies[i];
        const double p[3] = {b.pos.fx, b.pos.fy, b.pos.fz};
        const double u[3] = {b.vel.fx, b.vel.fy, b.vel.fz};
        for (int c = 0; c < 3; ++c) {
            x[c * n + i] = p[c];
            v[c * n + i] = u[c];
        }
        mass.push_back(b.mass);
        radius.push_back(b.radius);
        kinds.push_back(b.kind);
    }
    pair.Set(n, mass.data(), radius.data(), G, cnv);
    pos.resize(3 * n);
    vel.resize(3 * n);
    Gather();
}

bool PresetRun::Pass() {
    if (failed)
        return false;
    bool ok = true;
    if (gaussRadau) {
        const GaussRadauOutcome o =
            integrator.Pass(state, {static_cast<int>(bodies.size()), x.data(), v.data()}, pair);
        ok = o.ok;
        stepsLastPass = o.steps;
    } else {
        const size_t merged = list.merges.size();
        list.UpdateAll();
        // A merge takes a body out of the list, and the checks follow every body.
        ok = !list.passRefused && list.merges.size() == merged;
        stepsLastPass = 1;
    }
    if (ok)
        ++passes;
    failed = failed || !ok;
    return ok;
}

void PresetRun::Gather() {
    const size_t n = bodies.size();
    for (size_t i = 0; i < n; ++i) {
        if (gaussRadau) {
            for (int c = 0; c < 3; ++c) {
                pos[3 * i + c] = x[c * n + i];
                vel[3 * i + c] = v[c * n + i];
            }
        } else {
            const Mass& b = *bodies[i];
            const double p[3] = {b.pos.fx, b.pos.fy, b.pos.fz};
            const double u[3] = {b.vel.fx, b.vel.fy, b.vel.fz};
            for (int c = 0; c < 3; ++c) {
                pos[3 * i + c] = p[c];
                vel[3 * i + c] = u[c];
            }
        }
    }
}

BodyStates PresetRun::States() {
    Gather();
    return BodyStates{bodies.size(), pos.data(), vel.data(), mass.data(), kinds.data()};
}

long PresetRun::IndexOf(const char* name) const {
    for (size_t i = 0; i < bodies.size(); ++i)
        if (bodies[i]->name == name)
            return static_cast<long>(i);
    return -1;
}
