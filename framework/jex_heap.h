// Heap blocks of the window object.
#pragma once

#include <cstddef>

// A block of `bytes` bytes, or null when the heap (or the allocation gate) refuses it.
char* JexAlloc(size_t bytes);
void JexFree(char* block); // null is ignored
// An own copy of `text` (null stays null), or null when the allocation fails.
char* JexStrDup(const char* text);

// Asked before every framework allocation: false refuses it, as an exhausted heap would.
// None is installed in the program; the framework's testing library installs one.
using JexAllocationGate = bool (*)();
void SetJexAllocationGate(JexAllocationGate gate);
