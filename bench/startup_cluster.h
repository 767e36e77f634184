// The program's start-up random cluster, as the pass benchmarks build it.
#pragma once

#include <cstdlib>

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
