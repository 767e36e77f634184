// Fuzz target: the number screens and parsers of both dialogs on arbitrary field texts.
// Input: byte 0 picks the field, byte 1 the event, the rest is the text (up to a NUL).
// Promises, against an independent reading of the text (strtod / strtol in the "C"
// locale): a value kept is finite and within the field's bounds and is the text's
// value; a text whose value is finite and within bounds is not refused; the slot text
// is terminated inside its slot and reads back as the value kept.
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "app/constants_dialog.h"
#include "app/mass_maker_dialog.h"
#include "app/number_text.h"
#include "core/units.h"
#include "fuzz/fuzz_support.h"

namespace {

enum class Kind { Typed, Real, Integer, KeptWhileTyping, Never };

struct Rule {
    Kind kind;
    double low, high; // bounds of a kept value
};

constexpr double kHuge = 1.7976931348623157e308;

// What each field keeps on each event, as the dialogs describe it to their users.
Rule RuleFor(int id, FieldEvent e) {
    switch (id) {
    case IDC_CONST_G:
        if (e == FieldEvent::LostFocus || e == FieldEvent::Confirmed)
            return {Kind::Real, 1e-22, 0.2};
        return {Kind::Typed, -kHuge, kHuge};
    case IDC_CONST_SECONDS:
    case IDC_CONST_METERS:
    case IDC_CONST_KG:
        return {Kind::Typed, -kHuge, kHuge};
    case IDC_CONST_PERIOD:
    case IDC_CONST_LOOPS:
        if (e == FieldEvent::Confirmed)
            return {Kind::Integer, 1, INT_MAX};
        return {Kind::Never, 0, 0};
    case IDC_CONST_MCNT:
        if (e == FieldEvent::Confirmed)
            return {Kind::Integer, 0, 1440};
        return {Kind::Never, 0, 0};
    case IDC_MASSER_MASS:
        if (e == FieldEvent::LostFocus)
            return {Kind::Real, 1e-31, 1e60};
        return {Kind::Real, 1e-40, 1e60};
    case IDC_MASSER_X:
    case IDC_MASSER_Y:
    case IDC_MASSER_Z:
    case IDC_MASSER_VX:
    case IDC_MASSER_VY:
    case IDC_MASSER_VZ:
    case IDC_MASSER_RADIUS: {
        if (e == FieldEvent::Changed)
            return {Kind::KeptWhileTyping, 0, 0};
        // A radius is positive (the smallest double counts) and at most 1e30 km.
        if (id == IDC_MASSER_RADIUS)
            return {Kind::Real, std::numeric_limits<double>::denorm_min(), 1e30};
        // Positions within 1e30 units, speeds up to c (km/s) over cnvs.
        const double most = id >= IDC_MASSER_VX ? 299792.458 / cnvs : 1e30;
        return {Kind::Real, -most, most};
    }
    default:
        return {Kind::Never, 0, 0};
    }
}

constexpr int kConstsFields[] = {IDC_CONST_G,    IDC_CONST_SECONDS, IDC_CONST_METERS,
                                 IDC_CONST_KG,   IDC_CONST_PERIOD,  IDC_CONST_LOOPS,
                                 IDC_CONST_MCNT, IDC_CONST_HIDE};
constexpr int kMasserFields[] = {IDC_MASSER_MASS, IDC_MASSER_X,  IDC_MASSER_Y,  IDC_MASSER_Z,
                                 IDC_MASSER_VX,   IDC_MASSER_VY, IDC_MASSER_VZ, IDC_MASSER_RADIUS};
constexpr size_t kFieldCount = std::size(kConstsFields) + std::size(kMasserFields);

// The quick screen of the constants dialog: some character is a digit, E, e, + or -.
bool LooksNumeric(const char* t) {
    for (; *t; ++t)
        if ((*t >= '0' && *t <= '9') || *t == 'E' || *t == 'e' || *t == '+' || *t == '-')
            return true;
    return false;
}

// atoi's reading, or nothing beyond the int range.
std::optional<long> LeadingInt(const char* t) {
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(t, &end, 10);
    // strtol also takes "0x"-free bases only with base 10; blanks, sign and digits as atoi.
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return std::nullopt;
    return v;
}

std::string Show(const char* t) {
    std::string s = "\"";
    for (const char* p = t; *p; ++p) {
        const unsigned char ch = static_cast<unsigned char>(*p);
        if (ch >= 0x20 && ch < 0x7f && ch != '"') {
            s.push_back(static_cast<char>(ch));
        } else {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02x", ch);
            s += esc;
        }
    }
    return s + "\"";
}

void CheckSlot(const AcceptedField& a, const std::string& where) {
    FUZZ_CHECK(std::memchr(a.slotText, '\0', sizeof a.slotText) != nullptr,
               where + ": slot not terminated");
}

void Check(int id, FieldEvent event, const char* text) {
    const bool consts = id < IDC_MASSER_MASS;
    const FieldVerdict v = consts ? ConstantsDialog::Screen(id, event, text)
                                  : MassMakerDialog::Screen(id, event, text);
    const Rule rule = RuleFor(id, event);
    const std::string where = "field " + std::to_string(id) + " event " +
                              std::to_string(static_cast<int>(event)) + " text " + Show(text);
    if (!*text || rule.kind == Kind::Never) {
        FUZZ_CHECK(!v, where + ": accepted although it can never be");
        return;
    }
    const double real = FuzzReadDouble(text);
    switch (rule.kind) {
    case Kind::KeptWhileTyping:
        // Position, velocity and radius texts stay while typed; nothing is kept yet.
        FUZZ_CHECK(v.has_value(), where + ": refused while typing");
        CheckSlot(*v, where);
        FUZZ_CHECK(std::strncmp(v->slotText, text, sizeof v->slotText - 1) == 0,
                   where + ": slot is not the text");
        return;
    case Kind::Typed: {
        const bool good = LooksNumeric(text) && std::isfinite(real);
        FUZZ_CHECK(v.has_value() == good,
                   where + (good ? ": a finite number refused" : ": accepted"));
        if (v) {
            CheckSlot(*v, where);
            FUZZ_CHECK(std::isfinite(v->value) && v->value == real,
                       where + ": kept value is not the text's");
        }
        return;
    }
    case Kind::Real: {
        const bool good = std::isfinite(real) && real >= rule.low && real <= rule.high;
        FUZZ_CHECK(v.has_value() == good, where + (good ? ": a value within bounds refused"
                                                        : ": a value out of bounds accepted"));
        if (!v)
            return;
        CheckSlot(*v, where);
        FUZZ_CHECK(v->value == real, where + ": kept value is not the text's");
        if (id != IDC_MASSER_MASS || event != FieldEvent::Changed) {
            // The slot shows four significant digits of the value.
            const double back = FuzzReadDouble(v->slotText);
            FUZZ_CHECK(std::fabs(back - real) <= 1e-3 * std::fabs(real) + 1e-300,
                       where + ": slot " + Show(v->slotText) + " does not read back as the value");
        }
        return;
    }
    case Kind::Integer: {
        const std::optional<long> n = LeadingInt(text);
        const bool good = n && *n >= rule.low && *n <= rule.high;
        FUZZ_CHECK(v.has_value() == good, where + (good ? ": a count within bounds refused"
                                                        : ": a count out of bounds accepted"));
        if (!v)
            return;
        CheckSlot(*v, where);
        FUZZ_CHECK(v->value == static_cast<double>(*n), where + ": kept count is not the text's");
        FUZZ_CHECK(std::strtol(v->slotText, nullptr, 10) == *n,
                   where + ": slot does not read back");
        return;
    }
    case Kind::Never:
        return;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const size_t pick = data[0] % kFieldCount;
    const int id = pick < std::size(kConstsFields) ? kConstsFields[pick]
                                                   : kMasserFields[pick - std::size(kConstsFields)];
    const FieldEvent event = static_cast<FieldEvent>(data[1] % 3);
    // The dialogs read at most 18 characters; the screens take any length.
    const std::string text(reinterpret_cast<const char*>(data + 2),
                           strnlen(reinterpret_cast<const char*>(data + 2), size - 2));
    Check(id, event, text.c_str());
    // The same text as the dialogs read it back from a field.
    Check(id, event, text.substr(0, kFieldReadSize - 1).c_str());
    return 0;
}
