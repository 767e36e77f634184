// Mass, momentum, centre of mass and energy of the bodies of a list, by the conservation
// readout's meter.
#include "core/system_totals.h"

#include "core/conservation.h"

SystemTotals MeasureSystem(const MassList& list) {
    ConservationMeter meter;
    const ConservedTotals c = meter.Measure(list);
    SystemTotals t;
    t.bodies = c.bodies;
    t.mass = c.mass;
    t.px = c.px, t.py = c.py, t.pz = c.pz;
    t.cx = c.cx, t.cy = c.cy, t.cz = c.cz;
    t.kinetic = c.kinetic;
    t.potential = c.potential;
    return t;
}
