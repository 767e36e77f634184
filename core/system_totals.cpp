// Mass, momentum, centre of mass and energy of the bodies of a list.
#include "core/system_totals.h"

#include <cmath>

#include "core/mass.h"
#include "core/mass_list.h"
#include "core/units.h"

namespace {

bool Counted(const Mass* o) {
    return !o->IsTextLine() && !o->condemned;
}

} // namespace

SystemTotals MeasureSystem(const MassList& list) {
    SystemTotals t;
    for (const Mass* b = list.head; b; b = b->next) {
        if (!Counted(b))
            continue;
        ++t.bodies;
        t.mass += b->mass;
        t.px += b->mass * b->vel.fx;
        t.py += b->mass * b->vel.fy;
        t.pz += b->mass * b->vel.fz;
        t.cx += b->mass * b->pos.fx;
        t.cy += b->mass * b->pos.fy;
        t.cz += b->mass * b->pos.fz;
        const double v2 = b->vel.fx * b->vel.fx + b->vel.fy * b->vel.fy + b->vel.fz * b->vel.fz;
        t.kinetic += 0.5 * b->mass * v2;
        for (const Mass* o = b->next; o; o = o->next) {
            if (!Counted(o))
                continue;
            const double dx = o->pos.fx - b->pos.fx;
            const double dy = o->pos.fy - b->pos.fy;
            const double dz = o->pos.fz - b->pos.fz;
            const double r = std::sqrt(dx * dx + dy * dy + dz * dz);
            if (r > 0.0)
                t.potential -= G * b->mass * o->mass / r;
        }
    }
    if (t.mass > 0.0) {
        t.cx /= t.mass;
        t.cy /= t.mass;
        t.cz /= t.mass;
    }
    return t;
}
