// Definitions of the process-wide values of core/system_state.h, and their reset.
#include "core/system_state.h"

#include "core/gauss_radau.h"
#include "core/mass_list.h"  // method, gaussRadauEpsilon
#include "core/relativity.h" // relativity

int StarCount = 0;
int pageBase = 1;
Message* msgDisplay = nullptr;
Message* msgStatus = nullptr;
float LRCount = 0.0f;
float UDCount = 0.0f;
float zCount = 0.0f;

void ResetSystemStateToLoadValues() {
    StarCount = 0;
    pageBase = 1;
    msgDisplay = nullptr;
    msgStatus = nullptr;
    LRCount = UDCount = zCount = 0.0f;
    method = METHOD_EULER;
    gaussRadauEpsilon = GAUSS_RADAU_EPSILON;
    relativity = RELATIVITY_NONE;
}
