// Heap blocks of the window object and the allocation-failure seam.
#include "framework/jex_heap.h"

#include <cstring>
#include <new>

namespace {
int failCountdown = 0; // 0: no failure planned; n: the n-th allocation from now fails
}

char* JexAlloc(size_t bytes) {
    if (failCountdown > 0 && --failCountdown == 0)
        return nullptr;
    return new (std::nothrow) char[bytes];
}

void JexFree(char* block) {
    delete[] block;
}

char* JexStrDup(const char* text) {
    if (!text)
        return nullptr;
    size_t n = std::strlen(text) + 1;
    char* copy = JexAlloc(n);
    if (copy)
        std::memcpy(copy, text, n);
    return copy;
}

void TestFailJexAllocation(int nth) {
    failCountdown = nth > 0 ? nth : 0;
}
