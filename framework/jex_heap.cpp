// Heap blocks of the window object.
#include "framework/jex_heap.h"

#include <cstring>
#include <new>

namespace {
JexAllocationGate gate = nullptr;
}

char* JexAlloc(size_t bytes) {
    if (gate && !gate())
        return nullptr;
    // The nothrow form turns an exhausted heap into null instead of an exception; the array form
    // matches delete[] in JexFree.
    return new (std::nothrow) char[bytes];
}

void JexFree(char* block) {
    delete[] block;
}

char* JexStrDup(const char* text) {
    if (!text)
        return nullptr;
    // Counts the closing NUL: "abc" takes 4 bytes.
    size_t n = std::strlen(text) + 1;
    char* copy = JexAlloc(n);
    if (copy)
        std::memcpy(copy, text, n);
    return copy;
}

void SetJexAllocationGate(JexAllocationGate next) {
    gate = next;
}
