// Test seam of the framework's heap: a chosen allocation fails.
#pragma once

// The `nth` framework allocation from now fails (1 = the next one); 0 = none.
void TestFailJexAllocation(int nth);
