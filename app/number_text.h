// Number texts of the dialog fields, with a point for the decimals whatever the desktop's
// locale. Reading takes the "C" rules explicitly; formatting relies on the process's numeric
// locale, which the platform fixes to "C" when it starts (the one place Qt could change it),
// like every other number text the program writes.
#pragma once

#include <cstddef>
#include <optional>

// Reads a double the way atof does in the "C" locale: leading blanks, a sign,
// decimal or exponent form, "inf" and "nan"; an overflowing text gives +-infinity,
// a text that does not start with a number gives 0.
double TextToDouble(const char* text);

// Reads the leading integer of a text the way atoi does (blanks, a sign, digits;
// no digits reads as 0), or nothing when that integer does not fit an int: a long
// run of digits is refused instead of wrapping into a small or negative number.
std::optional<int> TextToInt(const char* text);

// printf-style formatting into a buffer of `size` bytes, always NUL-terminated and cut
// short rather than overrun.
void FormatText(char* buffer, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// FormatText into a fixed text slot such as one entry of dlgText.
template <std::size_t N, class... Args>
void FormatSlot(char (&slot)[N], const char* format, Args... args) {
    FormatText(slot, N, format, args...);
}
