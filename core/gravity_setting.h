// The gravity the passes compute: the exact pairs of every method (direct, the default, today's
// passes bit for bit) or the gravity tree's approximation (tree) with its opening angle and
// softening. Process-wide, as `method` is: the system file's header, gravity-batch's options,
// the presets of many bodies and the dvOpt menu set it, and every pass reads it.
#pragma once

#include <array>
#include <string>

#include "core/gravity_tree.h"

inline constexpr int GRAVITY_DIRECT = 0;
inline constexpr int GRAVITY_TREE = 1;
inline constexpr int GRAVITY_MODES = 2;

struct GravitySetting {
    int mode = GRAVITY_DIRECT;                 // GRAVITY_DIRECT or GRAVITY_TREE
    double theta = TREE_DEFAULT_THETA;         // the tree's opening angle, [0, 1.5]
    double softening = TREE_DEFAULT_SOFTENING; // the tree's Plummer softening, distance units
    bool operator==(const GravitySetting&) const = default;
};

// The setting in force; direct at load. theta and softening are the tree's: the exact pair of
// direct gravity is never softened, and they are kept for when the tree is switched on.
extern GravitySetting gravitySetting;

// Puts gravitySetting back to its value at load (direct, the tree's defaults).
void ResetGravitySettingToLoadValues();

// "direct", "tree": the names of the modes in system files and gravity-batch's --gravity.
extern const std::array<const char*, GRAVITY_MODES> GRAVITY_FILE_NAMES;

// Why a value is refused, in the words of a system file's check ("theta 2 is not between 0
// and 1.5"), or an empty string when the tree can use it.
std::string ThetaProblem(double theta);
std::string SofteningProblem(double softening);

// True when the setting differs from the one at load in anything: a system file then says it
// in its header (a file of direct gravity with the default values is written as before the
// setting existed).
bool GravitySettingGiven(const GravitySetting& s);
