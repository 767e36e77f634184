// The constants dialog: number screens, the "system" options and the handler of template 104.
#include "app/constants_dialog.h"

#include <climits>
#include <cmath>

#include "app/number_text.h"
#include "core/units.h"

namespace {

constexpr double kMinG = 1e-22;     // smallest G accepted, system units
constexpr double kMaxTypedG = 0.2;  // largest G accepted when leaving the field

AcceptedField AcceptDouble(double value, const char* format) {
  AcceptedField a;
  a.value = value;
  FormatSlot(a.slotText, format, value);
  return a;
}

// A text that may stay in a number field while it is typed: it looks like a
// number and reads as a finite one (an overflowing or "nan" text does not).
FieldVerdict ScreenTyped(const char* text) {
  if (!ValidEDigits(text)) return std::nullopt;
  double v = TextToDouble(text);
  if (!std::isfinite(v)) return std::nullopt;
  AcceptedField a;
  a.value = v;
  FormatSlot(a.slotText, "%s", text);
  return a;
}

// G read from field 16, accepted within [low, high].
FieldVerdict ScreenG(const char* text, double low, double high) {
  double v = TextToDouble(text);
  if (!std::isfinite(v) || v < low || v > high) return std::nullopt;
  return AcceptDouble(v, "%.3e");
}

// An integer field, accepted within [low, high]; a text beyond the int range is
// refused like any other out-of-range value.
FieldVerdict ScreenInt(const char* text, int low, int high, const char* format) {
  std::optional<int> n = TextToInt(text);
  if (!n || *n < low || *n > high) return std::nullopt;
  AcceptedField a;
  a.value = *n;
  FormatSlot(a.slotText, format, *n);
  return a;
}

}  // namespace

int UnitCodeForOption(int optionId) {
  switch (optionId) {
    case IDC_CONST_STELLAR: return UNITS_STAR_CLUSTER;
    case IDC_CONST_PLANETARY: return UNITS_PLANETARY;
    case IDC_CONST_SATELLITE: return UNITS_LUNAR;
    case IDC_CONST_USER: return UNITS_USER;
    default: return -1;
  }
}

bool ValidEDigits(const char* text) {
  if (text == nullptr) return false;
  for (const char* p = text; *p != '\0'; ++p) {
    char ch = *p;
    if ((ch >= '0' && ch <= '9') || ch == 'E' || ch == 'e' || ch == '+' || ch == '-') return true;
  }
  return false;
}

FieldVerdict ScreenConstsField(int id, FieldEvent event, const char* text) {
  if (text == nullptr || text[0] == '\0') return std::nullopt;
  switch (id) {
    case IDC_CONST_G:
      if (event == FieldEvent::LostFocus) return ScreenG(text, kMinG, kMaxTypedG);
      // Confirming has no upper bound: a large G typed and confirmed with Enter stands.
      if (event == FieldEvent::Confirmed) return ScreenG(text, kMinG, HUGE_VAL);
      return ScreenTyped(text);
    case IDC_CONST_SECONDS:
    case IDC_CONST_METERS:
    case IDC_CONST_KG:
      return ScreenTyped(text);
    case IDC_CONST_PERIOD:
    case IDC_CONST_LOOPS:
      if (event != FieldEvent::Confirmed) return std::nullopt;
      return ScreenInt(text, 1, INT_MAX, "%3d");
    case IDC_CONST_MCNT:
      if (event != FieldEvent::Confirmed) return std::nullopt;
      return ScreenInt(text, 0, MAX_NEW_MASS_COUNT, "%4d");
    default:
      return std::nullopt;
  }
}
