// wsprintfA: printf-style formatting into at most 1025 bytes, with 32-bit "l" sizes.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/api.h"

namespace {

constexpr int kLimit = 1025; // 1024 characters and the NUL

// In this API "long" means 32 bits: "%ld" takes an int. Drop the "l" so the C library
// reads an int, not a 64-bit long it was never given.
std::string ThirtyTwoBitLongs(const char* format) {
    std::string out;
    for (const char* p = format; *p; ++p) {
        out += *p;
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%') {
            out += '%';
            continue;
        }
        while (*p && std::string("-+ #0123456789.*").find(*p) != std::string::npos)
            out += *p++;
        if (*p == 'l' && p[1] && std::string("diuxXc").find(p[1]) != std::string::npos)
            ++p;
        if (!*p)
            break;
        out += *p;
    }
    return out;
}

} // namespace

int wsprintfA(LPSTR buffer, LPCSTR format, ...) {
    if (!buffer || !format)
        return 0;
    std::string fixed = ThirtyTwoBitLongs(format);
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, kLimit, fixed.c_str(), args);
    va_end(args);
    if (n < 0) {
        buffer[0] = '\0';
        return 0;
    }
    return n < kLimit ? n : kLimit - 1;
}
