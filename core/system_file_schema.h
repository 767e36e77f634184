// The layout of a system file, shared by its reader and its writer: the names of the
// coded values, the header keys and the columns, each listed once in file order.
#pragma once

#include <string_view>

#include "core/system_description.h"

// Names of the codes 0 .. count-1 of one coded value, as the file spells them.
struct NameTable {
    const char* const* names;
    int count;
};

// Code of `name` in t, or -1.
int CodeOfName(const NameTable& t, std::string_view name);
// Name of `code` in t, or nullptr outside it.
const char* NameOfCode(const NameTable& t, int code);

extern const NameTable UNIT_NAMES; // user, stellar, planetary, lunar (sysUnits 0 .. 3)
// euler, heun, runge-kutta, relativistic, leapfrog, rk4, gauss-radau (0 .. 6)
extern const NameTable METHOD_NAMES;
extern const NameTable GRAVITY_NAMES;    // direct, tree (GRAVITY_DIRECT, GRAVITY_TREE)
extern const NameTable KIND_NAMES;       // star, planet, satellite, debris, text
extern const NameTable BODY_NAMES;       // star .. debris: the kinds massClass may name
extern const NameTable LINE_NAMES;       // "" (a body), status, hint
extern const NameTable RELATIVITY_NAMES; // none, sun (RELATIVITY_* of core/relativity.h)

// The first line of every file, and the format it names.
inline constexpr std::string_view FORMAT_KEY = "format";
inline constexpr long FORMAT_VERSION = 1;
inline constexpr std::string_view UNITS_KEY = "units";
// Written after the other keys: the number of object rows, so that a file cut short at a
// row boundary is noticed. Optional when reading.
inline constexpr std::string_view OBJECTS_KEY = "objects";

// Calls v(name, field, names) for every header key after `format` and `units`, in file
// order; names is the key's NameTable for coded values, nullptr for numbers. D is
// SystemDescription or const SystemDescription.
template <class D, class V> void VisitHeaderKeys(D& d, V&& v) {
    auto& h = d.header;
    auto& r = d.run;
    v("G", h.G, nullptr);
    v("cnv", h.cnv, nullptr);
    v("cnvs", h.cnvs, nullptr);
    v("cnvmass", h.cnvmass, nullptr);
    v("cv", h.cv, nullptr);
    v("massClass", h.massClass, &BODY_NAMES);
    v("method", h.method, &METHOD_NAMES);
    v("gauss_radau_epsilon", h.gaussRadauEpsilon, nullptr);
    v("relativity", h.relativity, &RELATIVITY_NAMES);
    v("scale", h.scale, nullptr);
    v("tilt", h.tilt, nullptr);
    v("turn", h.turn, nullptr);
    v("LRCount", h.LRCount, nullptr);
    v("UDCount", h.UDCount, nullptr);
    v("zCount", h.zCount, nullptr);
    v("passes", h.passes, nullptr);
    v("StarCount", h.StarCount, nullptr);
    v("pageBase", h.pageBase, nullptr);
    v("totalSteps", r.totalSteps, nullptr);
    v("timerInterval", r.timerInterval, nullptr);
    v("loopsPerTick", r.loopsPerTick, nullptr);
    v("secondsPerUnit", r.secondsPerUnit, nullptr);
    v("metresPerUnit", r.metresPerUnit, nullptr);
    v("kgPerUnit", r.kgPerUnit, nullptr);
    v("gravity", h.gravity.mode, &GRAVITY_NAMES);
    v("theta", h.gravity.theta, nullptr);
    v("softening", h.gravity.softening, nullptr);
}

// The header keys of the gravity setting: written only when the setting is not the one at
// load (GravitySettingGiven), so that a system of direct gravity is written as before.
inline bool IsGravityKey(std::string_view key) {
    return key == "gravity" || key == "theta" || key == "softening";
}

// One header line per record of the merge log, "# merge = " and the record's fields
// separated by commas, oldest first; the one key given more than once. Optional.
inline constexpr std::string_view MERGE_KEY = "merge";

// Calls v(name, field, names) for every field of a merge line in file order. R is
// MergeRecord or const MergeRecord.
template <class R, class V> void VisitMergeFields(R& r, V&& v) {
    v("pass", r.pass, nullptr);
    v("absorbed_kind", r.absorbedKind, &BODY_NAMES);
    v("absorbed_id", r.absorbedId, nullptr);
    v("absorbed_mass", r.absorbedMass, nullptr);
    v("absorber_kind", r.absorberKind, &BODY_NAMES);
    v("absorber_id", r.absorberId, nullptr);
    v("absorber_mass", r.absorberMass, nullptr);
    v("x", r.x, nullptr);
    v("y", r.y, nullptr);
    v("z", r.z, nullptr);
    v("energy", r.energy, nullptr);
}

// Gauss-Radau's carried state, optional, after the merge lines: one line of its two steps,
// "# gauss_radau_state = step,lastStep" (passes), then one line per body that is not
// condemned, "# gauss_radau_body = id," and the body's values (VisitCarriedValues).
inline constexpr std::string_view GAUSS_RADAU_STATE_KEY = "gauss_radau_state";
inline constexpr std::string_view GAUSS_RADAU_BODY_KEY = "gauss_radau_body";
inline constexpr int GAUSS_RADAU_BODY_VALUES = 48; // after the id

// Calls f(value) for the GAUSS_RADAU_BODY_VALUES values of body i (its index among the bodies
// of s) in the order of its line: the coefficients b_0 .. b_6, each as x, y, z; the
// prediction e_0 .. e_6 alike; the compensations of the position, then of the velocity, each
// as x, y, z. S is GaussRadauState or const GaussRadauState.
template <class S, class F> void VisitCarriedValues(S& s, int i, F&& f) {
    const size_t n = static_cast<size_t>(s.n), at = static_cast<size_t>(i);
    for (auto* rows : {&s.b, &s.e})
        for (size_t k = 0; k < 7; ++k)
            for (size_t c = 0; c < 3; ++c)
                f((*rows)[k * 3 * n + c * n + at]);
    for (auto* row : {&s.cx, &s.cv})
        for (size_t c = 0; c < 3; ++c)
            f((*row)[c * n + at]);
}

// Columns a file must have; the others may be left out (ApplyColumnDefaults).
inline constexpr int REQUIRED_COLUMNS = 10;

// Calls v(name, field, names) for every column in file order: the REQUIRED_COLUMNS
// first. O is SystemObject or const SystemObject.
template <class O, class V> void VisitColumns(O& o, V&& v) {
    v("kind", o.kind, &KIND_NAMES);
    v("id", o.id, nullptr);
    v("mass", o.mass, nullptr);
    v("radius", o.radius, nullptr);
    v("x", o.x, nullptr);
    v("y", o.y, nullptr);
    v("z", o.z, nullptr);
    v("vx", o.vx, nullptr);
    v("vy", o.vy, nullptr);
    v("vz", o.vz, nullptr);
    v("prev_x", o.prevX, nullptr);
    v("prev_y", o.prevY, nullptr);
    v("prev_z", o.prevZ, nullptr);
    v("size", o.size, nullptr);
    v("condemned", o.condemned, nullptr);
    v("absorber", o.absorber, nullptr);
    v("line", o.line, &LINE_NAMES);
    v("name", o.name, nullptr);
}

// The column of the bodies' names: written only when a body has a name, so that a system
// without names is written as before names existed.
inline constexpr std::string_view NAME_COLUMN = "name";

// The values of the optional columns for an object whose required columns are read: what
// a body made with these values by its kind's constructor holds (previous position =
// position, the kind's glyph size, not condemned, unnamed); zeros for a text line, which
// names no line then.
void ApplyColumnDefaults(SystemObject& o);

// A text line keeps whole pixels and zeros, which have no sign in the list: a -0 read for
// one becomes 0, so that what is read is what the list holds.
void DropSignedZeros(SystemObject& textLine);
