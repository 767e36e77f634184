// The process-wide gravity setting and the checks of its values.
#include "core/gravity_setting.h"

#include <cmath>
#include <string>

#include "core/system_file_text.h"

GravitySetting gravitySetting;

void ResetGravitySettingToLoadValues() {
    gravitySetting = GravitySetting{};
}

const std::array<const char*, GRAVITY_MODES> GRAVITY_FILE_NAMES = {"direct", "tree"};

namespace {

std::string Shortest(double v) {
    std::string text;
    AppendNumber(text, v);
    return text;
}

} // namespace

std::string ThetaProblem(double theta) {
    if (std::isnan(theta))
        return "theta is not a number";
    if (!(theta >= TREE_MIN_THETA && theta <= TREE_MAX_THETA))
        return "theta " + Shortest(theta) + " is not between " + Shortest(TREE_MIN_THETA) +
               " and " + Shortest(TREE_MAX_THETA);
    return {};
}

std::string SofteningProblem(double softening) {
    if (!std::isfinite(softening))
        return "softening is not a finite number";
    if (softening < 0.0)
        return "softening " + Shortest(softening) + " is negative";
    return {};
}

bool GravitySettingGiven(const GravitySetting& s) {
    return !(s == GravitySetting{});
}
