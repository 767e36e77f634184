// Definitions of the process-wide values of core/system_state.h.
#include "core/system_state.h"

int StarCount = 0;
int pageBase = 1;
Message* msgDisplay = nullptr;
Message* msgStatus = nullptr;
float LRCount = 0.0f;
float UDCount = 0.0f;
float zCount = 0.0f;
