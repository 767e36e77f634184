// The mass maker dialog: reference masses, random proposals, number screens and the
// handler of template 103.
#include "app/mass_maker_dialog.h"

#include <chrono>
#include <cmath>
#include <random>

#include "app/number_text.h"
#include "core/units.h"

namespace {

constexpr double kMinTypedMass = 1e-40;  // below this a typed or confirmed mass snaps back
constexpr double kMinLeftMass = 1e-31;   // below this a mass left in the field snaps back

// The proposals' generator, seeded once from the clock: reseeding from whole seconds
// at every message would repeat the same proposals for every body made within one
// second.
std::mt19937& Generator() {
  static std::mt19937 generator(static_cast<std::mt19937::result_type>(
      std::chrono::system_clock::now().time_since_epoch().count()));
  return generator;
}

int Draw(int modulus) {
  std::uniform_int_distribution<int> d(0, modulus - 1);
  return d(Generator());
}

// k of the proposals: 1 .. 1000.
double DrawDivisor() { return static_cast<double>(Draw(1000) + 1); }

AcceptedField AcceptDouble(double value, const char* format) {
  AcceptedField a;
  a.value = value;
  FormatSlot(a.slotText, format, value);
  return a;
}

// A finite value from `low` up.
FieldVerdict ScreenFrom(const char* text, double low, const char* format) {
  double v = TextToDouble(text);
  if (!std::isfinite(v) || v < low) return std::nullopt;
  return AcceptDouble(v, format);
}

}  // namespace

double ReferenceMass(int massClass, int sysUnits) {
  // Rows: star, planet, satellite, debris; columns: stellar, planetary, satellite, kg.
  static constexpr double kMass[4][4] = {
      {1.0, 665700.0, 54130000.0, 3.978e30},
      {1.502e-6, 1.0, 81.32, 5.976e24},
      {1.847e-8, 0.0123, 1.0, 7.349e22},
      {1.053e-15, 7.009e-10, 5.7e-8, 4.189e15},
  };
  if (massClass < 0 || massClass > 3) return 0.0;
  int column = (sysUnits >= UNITS_STAR_CLUSTER && sysUnits <= UNITS_LUNAR) ? sysUnits - 1 : 3;
  return kMass[massClass][column];
}

double DefaultRadius(int massClass) {
  static constexpr double kRadius[4] = {800000.0, 6500.0, 2000.0, 1.0};  // km
  if (massClass < 0 || massClass > 3) return 0.0;
  return kRadius[massClass];
}

const char* MasserUnitsName(int sysUnits) {
  switch (sysUnits) {
    case UNITS_STAR_CLUSTER: return "Stellar Units";
    case UNITS_PLANETARY: return "Planetary Units";
    case UNITS_LUNAR: return "Satellite Units";
    default: return "Defined Units";
  }
}

double RandomMassFactor() { return 10.0 / DrawDivisor() + 0.899; }

double RandomCoordinate() {
  double numerator = Draw(5) - 2;
  return numerator / DrawDivisor() * 1000.0;
}

double RandomVelocity() {
  double numerator = Draw(3) - 1;
  return numerator * 1.25 / DrawDivisor();
}

FieldVerdict ScreenMasserField(int id, FieldEvent event, const char* text) {
  if (text == nullptr || text[0] == '\0') return std::nullopt;
  switch (id) {
    case IDC_MASSER_MASS:
      if (event == FieldEvent::LostFocus) return ScreenFrom(text, kMinLeftMass, "%.3e");
      if (event == FieldEvent::Confirmed) return ScreenFrom(text, kMinTypedMass, "%.3e");
      {
        // While typing the slot is not touched: the text itself may stay.
        FieldVerdict v = ScreenFrom(text, kMinTypedMass, "%.3e");
        if (v) FormatSlot(v->slotText, "%s", text);
        return v;
      }
    case IDC_MASSER_X:
    case IDC_MASSER_Y:
    case IDC_MASSER_Z:
    case IDC_MASSER_VX:
    case IDC_MASSER_VY:
    case IDC_MASSER_VZ:
    case IDC_MASSER_RADIUS: {
      const char* format = id == IDC_MASSER_RADIUS ? "%-5.3e" : "%.3e";
      if (event == FieldEvent::Changed) {
        AcceptedField a;
        a.value = TextToDouble(text);
        FormatSlot(a.slotText, "%s", text);
        return a;
      }
      return ScreenFrom(text, -HUGE_VAL, format);
    }
    default:
      return std::nullopt;
  }
}
