// The readouts' units and the texts of their values.
#include "core/readout_units.h"

#include <cmath>
#include <cstdio>

#include "core/units.h"

namespace {

constexpr const char* DASH = "\xE2\x80\x94";          // an em dash, in UTF-8
constexpr const char* INFINITY_SIGN = "\xE2\x88\x9E"; // ∞

std::string Number(double v, int digits) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*g", digits, v);
    return text;
}

std::string Scientific(double v, int decimals = 4) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*e", decimals, v);
    return text;
}

} // namespace

double ReadoutUnits::Joules(double energy) const {
    const double speed = metresPerUnit / secondsPerUnit;
    return energy * kgPerUnit * speed * speed;
}

double ReadoutUnits::JoulesPerKg(double specific) const {
    const double speed = metresPerUnit / secondsPerUnit;
    return specific * speed * speed;
}

double ReadoutUnits::CubicMetresPerSecond2(double gm) const {
    return gm * metresPerUnit * metresPerUnit * metresPerUnit / (secondsPerUnit * secondsPerUnit);
}

ReadoutUnits UnitsInForce() {
    ReadoutUnits u;
    u.planetary = sysUnits == UNITS_PLANETARY;
    u.metresPerUnit = cnv * 1000.0;
    u.secondsPerUnit = cnvs > 0.0 ? cnv / cnvs : 0.0;
    u.kgPerUnit = cnvmass;
    return u;
}

std::string LengthText(const ReadoutUnits& u, double su, int digits) {
    if (std::isinf(su))
        return INFINITY_SIGN;
    if (u.planetary)
        return Number(su, digits) + " AU";
    return Number(su, digits) + " su = " + Scientific(su * u.metresPerUnit / 1000.0) + " km";
}

std::string DurationText(const ReadoutUnits& u, double tu, int digits) {
    if (!std::isfinite(tu))
        return DASH;
    const double seconds = tu * u.secondsPerUnit;
    const double days = seconds / SECONDS_PER_DAY;
    if (u.planetary)
        return Number(tu, digits) + " d = " + Number(days / DAYS_PER_YEAR, digits) + " yr";
    if (days < 1.0)
        return Number(tu, digits) + " tu = " + Number(seconds, digits) + " s";
    return Number(tu, digits) + " tu = " + Number(days, digits) + " d";
}

std::string EnergyText(const ReadoutUnits& u, double energy) {
    const double joules = u.Joules(energy);
    if (!std::isfinite(joules))
        return DASH;
    return Scientific(joules) + " J";
}

std::string SpecificEnergyText(const ReadoutUnits& u, double specific) {
    if (!std::isfinite(u.JoulesPerKg(specific)))
        return DASH;
    return Scientific(u.JoulesPerKg(specific)) + " J/kg (" + Scientific(specific) +
           (u.planetary ? " AU\xC2\xB2/d\xC2\xB2)" : " su\xC2\xB2/tu\xC2\xB2)");
}

std::string GmText(const ReadoutUnits& u, double gm) {
    if (!std::isfinite(u.CubicMetresPerSecond2(gm)))
        return DASH;
    return Scientific(gm, 6) +
           (u.planetary ? " AU\xC2\xB3/d\xC2\xB2 = " : " su\xC2\xB3/tu\xC2\xB2 = ") +
           Scientific(u.CubicMetresPerSecond2(gm), 6) + " m\xC2\xB3/s\xC2\xB2";
}

std::string SystemUnitsText(const ReadoutUnits& u) {
    if (u.planetary)
        return {};
    char text[96];
    std::snprintf(text, sizeof text, "su = %.4g km, tu = %.4g s", u.metresPerUnit / 1000.0,
                  u.secondsPerUnit);
    return text;
}
