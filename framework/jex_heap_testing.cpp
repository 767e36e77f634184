// Test seam of the framework's heap, through its allocation gate.
#include "framework/jex_heap_testing.h"

#include "framework/jex_heap.h"

namespace {

int failCountdown = 0; // 0: no failure planned; n: the n-th allocation from now fails

bool CountDown() {
    return !(failCountdown > 0 && --failCountdown == 0);
}

} // namespace

void TestFailJexAllocation(int nth) {
    failCountdown = nth > 0 ? nth : 0;
    SetJexAllocationGate(failCountdown > 0 ? CountDown : nullptr);
}
