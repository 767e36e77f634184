// Locale-free number conversions and the text checks of the system file.
#include "core/system_file_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace {

// Room for the longest shortest form of a double ("-2.2250738585072014e-308").
constexpr size_t NUMBER_ROOM = 32;

template <class T> void AppendChars(std::string& out, T v) {
    char buffer[NUMBER_ROOM];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, r.ptr);
}

// A '+' in front of a number: from_chars takes only '-'.
std::string_view WithoutPlus(std::string_view text) {
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+')
        text.remove_prefix(1);
    return text;
}

// A value that from_chars finds out of range lies beyond the type's largest number, or,
// with a negative exponent or a leading "0." or ".", below its smallest.
bool TooCloseToZero(std::string_view text) {
    const size_t e = text.find_first_of("eE");
    if (e != std::string_view::npos)
        return e + 1 < text.size() && text[e + 1] == '-';
    const size_t digit = text.find_first_not_of("+-");
    return digit != std::string_view::npos && (text.substr(digit, 2) == "0." || text[digit] == '.');
}

template <class T> std::string ReadFloating(std::string_view text, const char* name, T& v) {
    if (text.empty())
        return std::string(name) + " is empty";
    const std::string_view digits = WithoutPlus(text);
    T value{};
    const std::from_chars_result r =
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (r.ec == std::errc::result_out_of_range && r.ptr == digits.data() + digits.size()) {
        if (TooCloseToZero(digits))
            return std::string(name) + " " + Quoted(text) + " is too close to zero to be held";
        // Finite, but beyond what the value can hold.
        std::string largest;
        AppendChars(largest, std::numeric_limits<T>::max());
        return std::string(name) + " " + Quoted(text) + " is out of range (beyond +-" + largest +
               ")";
    }
    if (r.ec != std::errc() || r.ptr != digits.data() + digits.size())
        return std::string(name) + " " + Quoted(text) + " is not a number";
    if (!std::isfinite(value))
        return std::string(name) + " is not a finite number";
    v = value;
    return {};
}

} // namespace

void AppendNumber(std::string& out, double v) {
    AppendChars(out, v);
}
void AppendNumber(std::string& out, float v) {
    AppendChars(out, v);
}
void AppendNumber(std::string& out, int64_t v) {
    AppendChars(out, v);
}
void AppendNumber(std::string& out, bool v) {
    out += v ? '1' : '0';
}

std::string ReadNumber(std::string_view text, const char* name, double& v) {
    return ReadFloating(text, name, v);
}

std::string ReadNumber(std::string_view text, const char* name, float& v) {
    return ReadFloating(text, name, v);
}

std::string ReadNumber(std::string_view text, const char* name, int64_t& v) {
    if (text.empty())
        return std::string(name) + " is empty";
    const std::string_view digits = WithoutPlus(text);
    int64_t value = 0;
    const std::from_chars_result r =
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (r.ec == std::errc::result_out_of_range)
        return std::string(name) + " " + Quoted(text) + " is out of range";
    if (r.ec != std::errc() || r.ptr != digits.data() + digits.size())
        return std::string(name) + " " + Quoted(text) + " is not a whole number";
    v = value;
    return {};
}

std::string ReadNumber(std::string_view text, const char* name, bool& v) {
    if (text != "0" && text != "1")
        return std::string(name) + " " + Quoted(text) + " is not 0 or 1";
    v = text == "1";
    return {};
}

std::string ReadName(std::string_view text, const char* name, const NameTable& t, int& v) {
    const int code = CodeOfName(t, text);
    if (code < 0) {
        std::string known;
        for (int i = 0; i < t.count; ++i) {
            if (*t.names[i])
                known += std::string(known.empty() ? "" : ", ") + t.names[i];
        }
        return std::string(name) + " " + Quoted(text) + " is not one of " + known;
    }
    v = code;
    return {};
}

std::string_view TrimBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool IsValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c == 0)
            return false;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more = 0;
        uint32_t code = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            code = c & 0x07;
        } else {
            return false; // a continuation byte first, an overlong lead, or past U+10FFFF
        }
        if (end - p <= more)
            return false;
        for (int k = 1; k <= more; ++k) {
            if ((p[k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[k] & 0x3F);
        }
        const uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < smallest[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        p += more + 1;
    }
    return true;
}

std::string Quoted(std::string_view text) {
    constexpr size_t MOST = 40;
    size_t cut = text.size();
    if (cut > MOST) {
        // Never in the middle of a character.
        cut = MOST;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
    }
    std::string q = "'";
    for (size_t i = 0; i < cut; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        q += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
    }
    if (cut < text.size())
        q += "...";
    return q + "'";
}
