// Heap blocks of the window object, with a seam through which tests make allocations fail.
#pragma once

#include <cstddef>

// A block of `bytes` bytes, or null when the heap (or the seam) refuses it.
char* JexAlloc(size_t bytes);
void JexFree(char* block); // null is ignored
// An own copy of `text` (null stays null), or null when the allocation fails.
char* JexStrDup(const char* text);

// Test seam: the `nth` framework allocation from now fails (1 = the next one); 0 = none.
void TestFailJexAllocation(int nth);
