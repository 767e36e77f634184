// The program's start-up random cluster, as the pass benchmarks build it.
#pragma once

#include <cstdlib>
#include <random>

#include "build/presets.h"
#include "core/mass_list.h"
#include "core/system_state.h"
#include "core/units.h"

// n bodies of the random cluster (srand(1)) in planetary units, Euler, as the
// program builds them at start-up.
inline void BuildStartupCluster(MassList& list, int n) {
    ResetUnitsToLoadValues();
    ApplyStartupPlanetaryUnits();
    method = METHOD_EULER;
    StarCount = 0;
    std::srand(1);
    FillRandomSystem(list, n);
}

// The random cluster of the program (kinds, masses, radii, velocities) in
// planetary units, with positions drawn afresh over its +-2000 AU cube: the
// cluster's own coordinates repeat (0, +-1000/k, +-2000/k), so many bodies would
// coincide and the passes would be collision passes. Quiet: nothing merges.
inline void BuildSpreadCluster(MassList& list, int n) {
    BuildStartupCluster(list, n);
    std::mt19937 gen(2);
    std::uniform_real_distribution<double> coord(-2000.0, 2000.0); // AU
    for (Mass* b = list.head; b; b = b->next) {
        b->pos = JexPoint(coord(gen), coord(gen), coord(gen), true);
        b->prevPos = b->pos;
        b->nextPos = b->pos;
    }
}
