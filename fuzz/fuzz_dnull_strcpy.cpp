// Fuzz target: the double-NUL list copy of the window object on arbitrary sources.
// Promises: nothing is read past the closing pair or the 520th byte, nothing is written
// past 520 bytes, the copy is the source up to its closing pair, and the result is
// always a closed double-NUL list.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "framework/jex_winobject.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr size_t kLimit = JEX_FILTER_BYTES; // 520
constexpr char kUntouched = '\x5a';

Jex_WinObject& Object() {
    static Jex_WinObject* object = [] {
        FuzzStartPlatform();
        return new Jex_WinObject("fuzz", "", "FuzzDoubleNul");
    }();
    return *object;
}

// Index of the first NUL pair at i, i + 1 with i + 1 < limit, or npos.
size_t ClosingPair(const std::vector<char>& s, size_t limit) {
    for (size_t i = 0; i + 1 < limit && i + 1 < s.size(); ++i)
        if (s[i] == '\0' && s[i + 1] == '\0')
            return i;
    return std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Object();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The source is exactly the input in a buffer of its own size (so AddressSanitizer
    // sees any read beyond it); a short input is closed with a NUL pair, as every list
    // the program passes is, and a long one is left open: the copy must stop at 520.
    std::vector<char> source(data, data + size);
    if (source.size() < kLimit) {
        source.push_back('\0');
        source.push_back('\0');
    }
    source.shrink_to_fit();
    std::vector<char> destination(kLimit + 64, kUntouched);
    Object().dNullStrCpy(destination.data(), source.data());

    for (size_t i = kLimit; i < destination.size(); ++i)
        FUZZ_CHECK(destination[i] == kUntouched, "byte " + std::to_string(i) + " written");

    const size_t pair = ClosingPair(source, kLimit);
    if (pair != std::string::npos) {
        // Copied up to and with the closing pair, nothing after it.
        FUZZ_CHECK(std::memcmp(destination.data(), source.data(), pair + 2) == 0,
                   "copy differs from the source before its closing pair at " +
                       std::to_string(pair));
        for (size_t i = pair + 2; i < kLimit; ++i)
            FUZZ_CHECK(destination[i] == kUntouched,
                       "byte " + std::to_string(i) + " written after the closing pair");
    } else {
        // No pair within the limit: 518 bytes copied and closed by two NULs.
        FUZZ_CHECK(std::memcmp(destination.data(), source.data(), kLimit - 2) == 0,
                   "copy differs from the source within the first 518 bytes");
        FUZZ_CHECK(destination[kLimit - 2] == '\0' && destination[kLimit - 1] == '\0',
                   "an open source is not closed at 518 and 519");
    }
    return 0;
}
