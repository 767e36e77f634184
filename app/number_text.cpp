// Number parsing that no locale changes, and bounded formatting, for the dialogs.
#include "app/number_text.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace {

// The "C" locale as an object, made once, so that reading never depends on the process
// locale; null only if the C library cannot make it.
locale_t CLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}

bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

} // namespace

double TextToDouble(const char* text) {
    if (text == nullptr)
        return 0.0;
    locale_t c = CLocale();
    if (c == static_cast<locale_t>(0))
        return std::strtod(text, nullptr);
    return strtod_l(text, nullptr, c);
}

std::optional<int> TextToInt(const char* text) {
    if (text == nullptr)
        return 0;
    const char* p = text;
    while (IsBlank(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = (*p++ == '-');
    // Accumulate as a magnitude in 64 bits and stop as soon as it leaves the int
    // range, so no length of digits can overflow.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > limit)
            return std::nullopt;
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

void FormatText(char* buffer, std::size_t size, const char* format, ...) {
    if (buffer == nullptr || size == 0)
        return;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    if (n < 0)
        buffer[0] = '\0';
}
