// A system as plain values: its check, its defaults, and the two crossings between it and
// the running process.
#include "core/system_description.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>

#include "core/body_name.h"
#include "core/gauss_radau_pass.h"
#include "core/kind_table.h"
#include "core/kinds.h"
#include "core/mass.h"
#include "core/mass_list.h"
#include "core/relativity.h"
#include "core/system_file_text.h"
#include "core/system_state.h"
#include "core/units.h"
#include "core/value_bounds.h"

namespace {

// Start-up run settings of the window.
constexpr int64_t START_TIMER_INTERVAL = 50; // ms
constexpr int64_t START_LOOPS_PER_TICK = 1;

using Problem = std::optional<SystemProblem>;

// Index -1 marks a problem that belongs to no object; key then names the header or run setting at
// fault.
Problem HeaderProblem(const char* key, std::string what) {
    return SystemProblem{-1, key, std::move(what)};
}

// i counts from 0 in d.objects, so a caller can find the object at fault without reading the text.
Problem ObjectProblem(size_t i, const char* key, std::string what) {
    return SystemProblem{static_cast<long>(i), key, std::move(what)};
}

// "<name> is not a finite number" / "<name> is not positive", or empty when v is fine.
std::string NotPositive(const char* name, double v) {
    // This test has to come first: a NaN compares false with everything, so it would slip through
    // v <= 0.0 below, and so would a positive infinity.
    if (!std::isfinite(v))
        return std::string(name) + " is not a finite number";
    if (v <= 0.0)
        return std::string(name) + " is not positive";
    return {};
}

// The text itself is the verdict: an empty string means v is fine, which is why callers test
// why.empty() before they build a problem.
std::string NotFinite(const char* name, double v) {
    return std::isfinite(v) ? std::string() : std::string(name) + " is not a finite number";
}

// v in the shortest form that reads back to it.
std::string NumberText(double v) {
    std::string text;
    AppendNumber(text, v);
    return text;
}

// Both ends are allowed. A timerInterval of 0 against 1 to INT_MAX gives "timerInterval 0 is not
// between 1 and 2147483647".
std::string NotWithin(const char* name, int64_t v, int64_t low, int64_t high) {
    if (v >= low && v <= high)
        return {};
    return std::string(name) + " " + std::to_string(v) + " is not between " + std::to_string(low) +
           " and " + std::to_string(high);
}

// Stops at the first problem found, so the order of the tests decides which one is reported.
// CheckSystem runs this before it looks at any object, because the speed limit it hands to
// CheckMagnitudes is a division by cnvs.
Problem CheckHeader(const SystemDescription& d) {
    const SystemHeader& h = d.header;
    const RunSettings& r = d.run;
    if (!FindUnitSystem(h.units))
        return HeaderProblem("units", "units " + std::to_string(h.units) + " is not known");
    // Scales and conversion factors: a zero or negative one has no meaning as a unit. The key in
    // each row serves both as the problem's key and as the first word of its text.
    const std::pair<const char*, double> positive[] = {
        {"G", h.G},
        {"cnv", h.cnv},
        {"cnvs", h.cnvs},
        {"cnvmass", h.cnvmass},
        {"cv", h.cv},
        {"secondsPerUnit", r.secondsPerUnit},
        {"metresPerUnit", r.metresPerUnit},
        {"kgPerUnit", r.kgPerUnit},
    };
    for (const auto& [key, v] : positive) {
        if (std::string why = NotPositive(key, v); !why.empty())
            return HeaderProblem(key, why);
    }
    // View angles, offsets and scale may be zero or negative as far as this table goes; scale gets
    // its narrower range below.
    const std::pair<const char*, double> finite[] = {
        {"scale", h.scale},     {"tilt", h.tilt},       {"turn", h.turn},
        {"LRCount", h.LRCount}, {"UDCount", h.UDCount}, {"zCount", h.zCount},
    };
    for (const auto& [key, v] : finite) {
        if (std::string why = NotFinite(key, v); !why.empty())
            return HeaderProblem(key, why);
    }
    // The view halves and doubles its scale between 1/64 and 64.
    if (!(h.scale >= 1.0f / 64.0f && h.scale <= 64.0f))
        return HeaderProblem("scale", "scale is not between 1/64 and 64");
    // Taken from the type of the list's own counter, so that the cast to that type in ApplySystem
    // keeps the value even if the counter's type changes.
    const int64_t maxPasses = std::numeric_limits<decltype(MassList::passes)>::max();
    // Values are compared as 64-bit integers, before anything is narrowed. ApplyHeaderValues later
    // casts StarCount and pageBase to int and relies on the INT_MAX limits set here.
    const struct {
        const char* key;
        int64_t value, low, high;
    } counts[] = {
        {"massClass", h.massClass, KIND_STAR, KIND_DEBRIS},
        {"method", h.method, METHOD_EULER, METHOD_COUNT - 1},
        {"passes", h.passes, 0, maxPasses},
        {"StarCount", h.StarCount, 0, INT_MAX},
        {"pageBase", h.pageBase, 1, INT_MAX},
        {"totalSteps", r.totalSteps, 0, INT64_MAX},
        {"timerInterval", r.timerInterval, 1, INT_MAX},
        {"loopsPerTick", r.loopsPerTick, 1, INT_MAX},
    };
    for (const auto& c : counts) {
        if (std::string why = NotWithin(c.key, c.value, c.low, c.high); !why.empty())
            return HeaderProblem(c.key, why);
    }
    // The mode is checked here by range; theta and softening have their own rules elsewhere, which
    // answer in the same way, with an empty text when the value is fine.
    if (std::string why = NotWithin("gravity", h.gravity.mode, 0, GRAVITY_MODES - 1); !why.empty())
        return HeaderProblem("gravity", why);
    if (std::string why = ThetaProblem(h.gravity.theta); !why.empty())
        return HeaderProblem("theta", why);
    if (std::string why = SofteningProblem(h.gravity.softening); !why.empty())
        return HeaderProblem("softening", why);
    if (!GaussRadauEpsilonValid(h.gaussRadauEpsilon))
        return HeaderProblem("gauss_radau_epsilon", "gauss_radau_epsilon " +
                                                        NumberText(h.gaussRadauEpsilon) +
                                                        " is not above 0 and at most " +
                                                        NumberText(GAUSS_RADAU_EPSILON_MAX));
    return std::nullopt;
}

// Gauss-Radau's carried state, when there is one: of as many bodies as are not condemned,
// every array of its size, its steps within a pass and every value finite.
Problem CheckCarried(const SystemDescription& d) {
    // n is the number of bodies the state was made for, and 0 stands for no carried state, which
    // is valid whatever the objects are.
    const GaussRadauState& s = d.gaussRadau;
    if (s.n == 0)
        return std::nullopt;
    const char* key = "gauss_radau_state";
    // Text lines and condemned bodies take no part in the integration, so they are not counted. A
    // list of two text lines, five bodies and one more condemned body has 5 survivors.
    long survivors = 0;
    for (const SystemObject& o : d.objects)
        survivors += o.kind != KIND_TEXT && !o.condemned;
    // One value for each of three coordinates per body. With n = 2 that is 6 values, so cx and cv
    // hold 6 each and b and e hold 7 * 6 = 42. A negative n is taken as 0 here to keep the cast
    // from wrapping to a huge size; it then fails the comparison with survivors, which is never
    // negative.
    const size_t values = 3 * static_cast<size_t>(s.n > 0 ? s.n : 0);
    if (s.n != survivors || s.b.size() != 7 * values || s.e.size() != 7 * values ||
        s.cx.size() != values || s.cv.size() != values)
        return HeaderProblem(key, "the Gauss-Radau state is not one of the " +
                                      std::to_string(survivors) + " bodies not condemned");
    // The conditions are written as negated ranges so that a NaN, which makes every comparison
    // false, is refused too. The coming step must be above 0, while the last step may be exactly
    // 0.
    if (!(s.step > 0.0 && s.step <= 1.0) || !(s.lastStep >= 0.0 && s.lastStep <= 1.0))
        return HeaderProblem(key, "a Gauss-Radau step is not within a pass");
    for (const std::vector<double>* a : {&s.b, &s.e, &s.cx, &s.cv})
        for (double v : *a)
            if (!std::isfinite(v))
                return HeaderProblem(key, "a value of the Gauss-Radau state is not finite");
    return std::nullopt;
}

// A NaN fails the first comparison, and an infinity, which equals its own truncation, fails the
// range. The range also makes the casts to int in MakeObject well defined for every value that
// passes.
bool WholePixel(double v) {
    return v == std::trunc(v) && v >= INT32_MIN && v <= INT32_MAX;
}

// A text line holds whole pixel positions and nothing else.
Problem CheckTextLine(const SystemObject& o, size_t i) {
    // Id 0 is kept for text lines; bodies start at 1, and an absorber of 0 means none.
    if (o.id != 0)
        return ObjectProblem(i, "id", "a text line has id 0");
    const std::pair<const char*, double> pixels[] = {
        {"x", o.x},          {"y", o.y},          {"z", o.z},
        {"prev_x", o.prevX}, {"prev_y", o.prevY}, {"prev_z", o.prevZ},
    };
    for (const auto& [key, v] : pixels) {
        if (!WholePixel(v))
            return ObjectProblem(i, key, std::string(key) + " of a text line is not a whole pixel");
    }
    const std::pair<const char*, double> zeros[] = {
        {"mass", o.mass}, {"radius", o.radius}, {"vx", o.vx},
        {"vy", o.vy},     {"vz", o.vz},         {"size", o.size},
    };
    // Comparing with != also refuses a NaN, since a NaN differs from 0; a negative zero counts as
    // 0 and passes.
    for (const auto& [key, v] : zeros) {
        if (v != 0.0)
            return ObjectProblem(i, key, std::string(key) + " of a text line is not 0");
    }
    if (o.condemned || o.absorber != 0)
        return ObjectProblem(i, "condemned", "a text line is never absorbed");
    if (!o.name.empty())
        return ObjectProblem(i, "name", "a text line has no name");
    // Besides giving the line its role, this keeps o.line within the three entries of lineSeen,
    // which CheckReferences indexes with it.
    if (o.line != LINE_STATUS && o.line != LINE_HINT)
        return ObjectProblem(i, "line", "a text line names its line: status or hint");
    return std::nullopt;
}

// v in the shortest form that reads back to it ("1e+200").
std::string Shortest(double v) {
    std::string text;
    AppendNumber(text, v);
    return text;
}

// What the mass maker takes for a body, in the units of the description: a coordinate within
// +-MAX_COORDINATE, a velocity component within the speed of light, a radius up to
// MAX_BODY_RADIUS, and a glyph size within the largest glyph its kind draws.
Problem CheckMagnitudes(const SystemObject& o, size_t i, double maxSpeed) {
    // Needs values that CheckBody has already found finite: a NaN would pass each of the > tests
    // below. Every limit is itself allowed, and the sign of a coordinate or velocity component
    // does not matter.
    const std::pair<const char*, double> places[] = {
        {"x", o.x},          {"y", o.y},          {"z", o.z},
        {"prev_x", o.prevX}, {"prev_y", o.prevY}, {"prev_z", o.prevZ},
    };
    for (const auto& [key, v] : places) {
        if (std::fabs(v) > MAX_COORDINATE)
            return ObjectProblem(i, key,
                                 std::string(key) + " " + Shortest(v) + " is beyond +-" +
                                     Shortest(MAX_COORDINATE) + " distance units");
    }
    // Each component is held to the limit by itself, not the length of the velocity vector.
    const std::pair<const char*, double> speeds[] = {{"vx", o.vx}, {"vy", o.vy}, {"vz", o.vz}};
    for (const auto& [key, v] : speeds) {
        if (std::fabs(v) > maxSpeed) {
            // The bound is a quotient that may have many digits, so it is shown to six significant
            // ones; the body's own value is shown in full.
            char bound[32];
            std::snprintf(bound, sizeof bound, "%.6g", maxSpeed);
            return ObjectProblem(i, key,
                                 std::string(key) + " " + Shortest(v) +
                                     " is faster than light (at most " + bound +
                                     " distance units per time unit)");
        }
    }
    if (o.radius > MAX_BODY_RADIUS)
        return ObjectProblem(i, "radius",
                             "radius " + Shortest(o.radius) + " is larger than " +
                                 Shortest(MAX_BODY_RADIUS) + " km");
    // The size limit depends on the kind, so there is none to apply when the kind is not found;
    // CheckSystem has by then refused unknown kinds.
    const BodyKind* kind = FindKind(o.kind);
    if (kind && o.size > kind->maxDrawSize)
        return ObjectProblem(i, "size",
                             "size " + Shortest(o.size) + " is larger than the largest " +
                                 kind->name + " glyph, " +
                                 Shortest(static_cast<double>(kind->maxDrawSize)) + " px");
    return std::nullopt;
}

// Checks what can be judged from the body alone. Whether its id is unique and its absorber exists
// needs the whole list and is left to CheckReferences.
Problem CheckBody(const SystemObject& o, size_t i) {
    if (o.id < 1)
        return ObjectProblem(i, "id", "id " + std::to_string(o.id) + " is not positive");
    // The description holds ids in 64 bits but MakeObject narrows them to int32_t; a larger id
    // would come out as a different one.
    if (o.id > INT32_MAX)
        return ObjectProblem(
            i, "id", "id " + std::to_string(o.id) + " is larger than " + std::to_string(INT32_MAX));
    // Tested before the finite group, so a body with several faults is reported by mass, radius or
    // size first.
    const std::pair<const char*, double> positive[] = {
        {"mass", o.mass}, {"radius", o.radius}, {"size", o.size}};
    for (const auto& [key, v] : positive) {
        if (std::string why = NotPositive(key, v); !why.empty())
            return ObjectProblem(i, key, why);
    }
    const std::pair<const char*, double> finite[] = {
        {"x", o.x},   {"y", o.y},          {"z", o.z},          {"vx", o.vx},        {"vy", o.vy},
        {"vz", o.vz}, {"prev_x", o.prevX}, {"prev_y", o.prevY}, {"prev_z", o.prevZ},
    };
    for (const auto& [key, v] : finite) {
        if (std::string why = NotFinite(key, v); !why.empty())
            return ObjectProblem(i, key, why);
    }
    if (o.line != LINE_NONE)
        return ObjectProblem(i, "line", "a body names no text line");
    // An absorber of 0 cannot match here, because the id is at least 1 by now.
    if (o.absorber == o.id)
        return ObjectProblem(i, "absorber", "a body does not absorb itself");
    // The rule goes one way only: a condemned body may have absorber 0, but an absorber without
    // the condemned flag is refused.
    if (o.absorber != 0 && !o.condemned)
        return ObjectProblem(i, "absorber", "a body that is not condemned has no absorber");
    if (std::string why = BodyNameProblem(o.name); !why.empty())
        return ObjectProblem(i, "name", why);
    return std::nullopt;
}

// Ids, absorbers and text lines across the objects.
Problem CheckReferences(const SystemDescription& d) {
    std::unordered_map<int64_t, size_t> bodies; // id -> index
    int64_t largest = 0;
    bool lineSeen[3] = {};
    // All ids are gathered before any absorber is looked up, because a body may name an absorber
    // that stands later in the list.
    for (size_t i = 0; i < d.objects.size(); ++i) {
        const SystemObject& o = d.objects[i];
        if (o.kind == KIND_TEXT) {
            if (lineSeen[o.line])
                return ObjectProblem(i, "line",
                                     std::string("a second ") +
                                         (o.line == LINE_STATUS ? "status" : "hint") + " line");
            lineSeen[o.line] = true;
            continue;
        }
        // emplace leaves an existing entry alone and reports false, so the problem falls on the
        // later of two bodies with the same id.
        if (!bodies.emplace(o.id, i).second)
            return ObjectProblem(i, "id",
                                 "id " + std::to_string(o.id) + " is used by an earlier body");
        largest = std::max(largest, o.id);
    }
    for (size_t i = 0; i < d.objects.size(); ++i) {
        const SystemObject& o = d.objects[i];
        if (o.kind != KIND_TEXT && o.absorber != 0 && !bodies.count(o.absorber))
            return ObjectProblem(i, "absorber",
                                 "absorber " + std::to_string(o.absorber) + " is not a body here");
    }
    // Ids 3 and 7 need a StarCount of at least 7; 6 is refused. Without bodies, largest stays 0
    // and any StarCount that passed CheckHeader will do.
    if (d.header.StarCount < largest)
        return HeaderProblem("StarCount", "StarCount " + std::to_string(d.header.StarCount) +
                                              " is below the largest id " +
                                              std::to_string(largest));
    return std::nullopt;
}

// The text counts merges from 1 for the reader, while the last field keeps the index from 0: i = 0
// reads "merge 1: ". The object index is -1, as the problem lies in the log and not in an object.
Problem MergeProblem(size_t i, std::string what) {
    return SystemProblem{-1, "merge", "merge " + std::to_string(i + 1) + ": " + std::move(what),
                         static_cast<long>(i)};
}

// The log's records: passes the system has run, in order; two different bodies of known
// kinds; positive masses and finite places and energies.
Problem CheckMerges(const SystemDescription& d) {
    // The lowest pass the next record may have. It starts at 1, so a system with 0 passes can have
    // no records at all, and it moves up with each record; equal passes are fine, as one pass can
    // merge several pairs.
    int64_t previous = 1;
    for (size_t i = 0; i < d.merges.size(); ++i) {
        const MergeRecord& r = d.merges[i];
        // One range test covers two faults, and the text tells them apart. After a record of pass
        // 5, a pass 3 "comes after a merge of a later pass"; a pass of 0, or one above the
        // header's passes, gets the range text.
        if (std::string why = NotWithin("pass", r.pass, previous, d.header.passes); !why.empty())
            return MergeProblem(i, r.pass < previous && r.pass >= 1
                                       ? "pass " + std::to_string(r.pass) +
                                             " comes after a merge of a later pass"
                                       : why + " (the passes the system has run)");
        previous = r.pass;
        // The ids are only checked for range, not looked up among the objects: an absorbed body
        // leaves the list, while its record stays.
        for (const auto& [name, id] :
             {std::pair<const char*, int64_t>{"absorbed id", r.absorbedId},
              std::pair<const char*, int64_t>{"absorber id", r.absorberId}}) {
            if (std::string why = NotWithin(name, id, 1, INT32_MAX); !why.empty())
                return MergeProblem(i, why);
        }
        if (r.absorbedId == r.absorberId)
            return MergeProblem(i, "a body does not absorb itself");
        if (!FindKind(r.absorbedKind) || !FindKind(r.absorberKind))
            return MergeProblem(i, "a kind is not a body's kind");
        const std::pair<const char*, double> positive[] = {{"absorbed mass", r.absorbedMass},
                                                           {"absorber mass", r.absorberMass}};
        for (const auto& [name, v] : positive) {
            if (std::string why = NotPositive(name, v); !why.empty())
                return MergeProblem(i, why);
        }
        // The energy only has to be finite; zero and negative values are accepted.
        const std::pair<const char*, double> finite[] = {
            {"x", r.x}, {"y", r.y}, {"z", r.z}, {"energy", r.energy}};
        for (const auto& [name, v] : finite) {
            if (std::string why = NotFinite(name, v); !why.empty())
                return MergeProblem(i, why);
        }
    }
    return std::nullopt;
}

// Builds one object from values that passed CheckSystem and hands it to the caller, who owns it.
// The absorber is left for ApplySystem, since the body it points to may not exist yet. Until
// release, a unique_ptr holds the object, so an exception on the way frees it.
Mass* MakeObject(const SystemObject& o) {
    if (o.kind == KIND_TEXT) {
        auto line = std::make_unique<Message>(
            JexPoint(static_cast<int>(o.x), static_cast<int>(o.y), static_cast<int>(o.z)),
            MESSAGE_TEXT_BYTES);
        // The line's role, status or hint, is not stored in the Message; ApplySystem records it by
        // pointing msgDisplay or msgStatus at the object.
        line->prevPos = JexPoint(static_cast<int>(o.prevX), static_cast<int>(o.prevY),
                                 static_cast<int>(o.prevZ));
        return line.release();
    }
    std::unique_ptr<Mass> b =
        MakeBody(o.kind, JexPoint(o.x, o.y, o.z, true), JexSize(o.vx, o.vy, o.vz, true), o.mass,
                 static_cast<int32_t>(o.id), o.radius);
    // These values are not arguments of MakeBody, so they are set afterwards and replace whatever
    // it put there, the size above all: a saved body keeps its described glyph size.
    b->prevPos = JexPoint(o.prevX, o.prevY, o.prevZ, true);
    b->size = o.size;
    b->condemned = o.condemned;
    b->name = o.name;
    return b.release();
}

} // namespace

// Goes from the header to the single objects, then to what links them, and returns the first
// problem, or nothing when the system can be applied. The later steps lean on the earlier ones:
// CheckReferences needs the line codes and ids that the loop has checked.
std::optional<SystemProblem> CheckSystem(const SystemDescription& d) {
    if (Problem p = CheckHeader(d))
        return p;
    // cnvs is the km per second in one velocity unit, as DefaultSystem derives it, so the quotient
    // is in distance units per time unit.
    const double maxSpeed = c / d.header.cnvs; // the speed of light in the file's units
    double mass = 0.0; // of the bodies in play (a condemned body's is its absorber's already)
    for (size_t i = 0; i < d.objects.size(); ++i) {
        const SystemObject& o = d.objects[i];
        Problem p;
        if (o.kind == KIND_TEXT)
            p = CheckTextLine(o, i);
        else if (FindKind(o.kind))
            p = CheckBody(o, i);
        else
            p = ObjectProblem(i, "kind", "kind " + std::to_string(o.kind) + " is not known");
        // Runs only on a body that CheckBody passed, which gives it the finite values it needs.
        if (!p && o.kind != KIND_TEXT)
            p = CheckMagnitudes(o, i, maxSpeed);
        if (p)
            return p;
        if (o.kind == KIND_TEXT || o.condemned)
            continue;
        // Each mass added is finite and positive, so the total only grows, and testing it after
        // each body names the one that crosses the limit. With a limit M and masses of 0.6 M, 0.3
        // M and 0.2 M the third is reported as bringing the total above it; a single body of 1.5 M
        // gets the other text.
        mass += o.mass;
        if (mass > MAX_SYSTEM_MASS)
            return ObjectProblem(i, "mass",
                                 o.mass > MAX_SYSTEM_MASS
                                     ? "mass " + Shortest(o.mass) + " is larger than " +
                                           Shortest(MAX_SYSTEM_MASS) + ", the most a system holds"
                                     : "mass " + Shortest(o.mass) +
                                           " brings the bodies' total mass above " +
                                           Shortest(MAX_SYSTEM_MASS) + ", the most a system holds");
    }
    if (Problem p = CheckReferences(d))
        return p;
    if (Problem p = CheckCarried(d))
        return p;
    return CheckMerges(d);
}

// An empty system in the given units. An unknown code gives the planetary units instead of
// failing, so h.units can differ from the argument; the table must therefore keep an entry for
// UNITS_PLANETARY.
SystemDescription DefaultSystem(int units) {
    SystemDescription d;
    const UnitSystem* u = FindUnitSystem(units);
    if (!u)
        u = FindUnitSystem(UNITS_PLANETARY);
    SystemHeader& h = d.header;
    h.units = u->code;
    h.G = u->g;
    // cnv is km per distance unit and cnvs km per second per velocity unit. With 1e9 metres and
    // 1000 seconds to the unit, cnv is 1e6 and cnvs is 1000.
    h.cnv = u->metresPerUnit / 1000.0;
    h.cnvs = h.cnv / u->secondsPerUnit;
    h.cnvmass = u->kgPerUnit;
    h.cv = 100.0;
    h.massClass = u->massClass;
    h.method = METHOD_EULER;
    d.run.timerInterval = START_TIMER_INTERVAL;
    d.run.loopsPerTick = START_LOOPS_PER_TICK;
    d.run.secondsPerUnit = u->secondsPerUnit;
    d.run.metresPerUnit = u->metresPerUnit;
    d.run.kgPerUnit = u->kgPerUnit;
    return d;
}

// The view is split between the list (scale, tilt, turn) and process-wide variables. On the way
// back, ApplyHeaderValues restores cv and pageBase, ApplyHeaderOffsets the three counts, and
// ApplySystem the list's members.
void CaptureView(const MassList& list, SystemHeader& h) {
    h.cv = cv;
    h.scale = list.scale;
    h.tilt = list.tilt;
    h.turn = list.turn;
    h.LRCount = LRCount;
    h.UDCount = UDCount;
    h.zCount = zCount;
    h.pageBase = pageBase;
}

// Reads process-wide variables only, so it needs no list. It mirrors ApplyHeaderValues: a setting
// added to one and not the other would be lost between saving and loading.
void CaptureHeaderValues(SystemHeader& h) {
    h.units = sysUnits;
    h.G = G;
    h.cnv = cnv;
    h.cnvs = cnvs;
    h.cnvmass = cnvmass;
    h.massClass = massClass;
    h.method = method;
    h.gravity = gravitySetting;
    h.gaussRadauEpsilon = gaussRadauEpsilon;
    h.relativity = relativity;
    h.StarCount = StarCount;
}

SystemHeader CaptureHeader(const MassList& list) {
    SystemHeader h;
    CaptureHeaderValues(h);
    h.passes = list.passes;
    CaptureView(list, h);
    return h;
}

// Copies the running system into plain values and changes nothing in it. Objects are written from
// the head on, so objects[0] is the head; ApplySystem depends on that order to rebuild the same
// list.
SystemDescription CaptureSystem(const MassList& list, const RunSettings& run) {
    SystemDescription d;
    d.header = CaptureHeader(list);
    d.run = run;
    d.merges = list.merges;
    d.gaussRadau = CarriedGaussRadauState(list);
    // A negative count would become an enormous size in the cast, so it is taken as 0. The count
    // only sizes the reservation; the walk along next decides what is copied.
    d.objects.reserve(static_cast<size_t>(list.count > 0 ? list.count : 0));
    for (const Mass* m = list.head; m; m = m->next) {
        SystemObject o;
        o.kind = m->IsTextLine() ? KIND_TEXT : m->kind;
        o.id = m->id;
        o.mass = m->mass;
        o.radius = m->radius;
        o.x = m->pos.fx;
        o.y = m->pos.fy;
        o.z = m->pos.fz;
        o.vx = m->vel.fx;
        o.vy = m->vel.fy;
        o.vz = m->vel.fz;
        o.prevX = m->prevPos.fx;
        o.prevY = m->prevPos.fy;
        o.prevZ = m->prevPos.fz;
        o.size = m->size;
        o.condemned = m->condemned;
        // Pointers mean nothing outside the process, so the absorber is kept as its id, with 0 for
        // none; ApplySystem turns it back into a pointer.
        o.absorber = m->absorber ? m->absorber->id : 0;
        o.name = m->name;
        // A text line is known by being the very object that one of the two global pointers holds,
        // not by its contents.
        if (m == msgDisplay)
            o.line = LINE_STATUS;
        else if (m == msgStatus)
            o.line = LINE_HINT;
        d.objects.push_back(o);
    }
    return d;
}

// Expects a header that CheckHeader has passed: the two casts to int at the end depend on its
// limits.
void ApplyHeaderValues(const SystemHeader& h) {
    sysUnits = h.units;
    G = h.G;
    cnv = h.cnv;
    cnvs = h.cnvs;
    cnvmass = h.cnvmass;
    cv = h.cv;
    massClass = h.massClass;
    method = h.method;
    gravitySetting = h.gravity;
    gaussRadauEpsilon = h.gaussRadauEpsilon;
    relativity = h.relativity;
    StarCount = static_cast<int>(h.StarCount);
    pageBase = static_cast<int>(h.pageBase);
}

// Kept apart from ApplyHeaderValues because ApplySystem calls that one before ResetState and this
// one after it, so that the saved offsets are what remains.
void ApplyHeaderOffsets(const SystemHeader& h) {
    LRCount = h.LRCount;
    UDCount = h.UDCount;
    zCount = h.zCount;
}

// Replaces the running system with d, in two phases: everything new is built on the side first,
// then the old list is deleted and the new objects move in. An exception in the first phase leaves
// the running system as it was.
void ApplySystem(const SystemDescription& d, MassList& list) {
    // A build with NDEBUG drops this test altogether, so callers have to run CheckSystem
    // themselves beforehand.
    assert(!CheckSystem(d));
    // Everything that can fail comes first: the objects and the id lookup.
    std::vector<std::unique_ptr<Mass>> made;
    // With the room reserved, emplace_back below never has to reallocate, which could throw
    // between MakeObject giving up its pointer and the vector taking it.
    made.reserve(d.objects.size());
    std::unordered_map<int64_t, Mass*> byId;
    for (const SystemObject& o : d.objects) {
        made.emplace_back(MakeObject(o));
        if (o.kind != KIND_TEXT)
            byId.emplace(o.id, made.back().get());
    }
    Mass* status = nullptr;
    Mass* hint = nullptr;
    // A second walk, because an absorber can come after the body it absorbed: if objects[0] names
    // the id of objects[4], that body exists only once the first loop is done.
    for (size_t i = 0; i < d.objects.size(); ++i) {
        const SystemObject& o = d.objects[i];
        if (o.absorber != 0) {
            auto it = byId.find(o.absorber);
            made[i]->absorber = it != byId.end() ? it->second : nullptr;
        }
        if (o.line == LINE_STATUS)
            status = made[i].get();
        else if (o.line == LINE_HINT)
            hint = made[i].get();
    }

    // Copying the log can run out of memory, so it is done while the old system is still whole;
    // moving the copy into the list later needs no memory.
    std::vector<MergeRecord> log = d.merges;

    // From here on nothing throws.
    list.DeleteAll();
    const SystemHeader& h = d.header;
    ApplyHeaderValues(h);
    list.ResetState(); // pan steps from the new cv
    // The view is set after ResetState, so that the saved values stand whatever the reset leaves
    // in these members.
    list.scale = h.scale;
    list.tilt = h.tilt;
    list.turn = h.turn;
    list.passes = static_cast<decltype(list.passes)>(h.passes);
    list.merges = std::move(log);
    ApplyHeaderOffsets(h);
    // Add makes each object the new head, so the last one goes in first.
    for (size_t i = made.size(); i-- > 0;)
        list.Add(made[i].release());
    // The casts hold because CheckSystem lets only text lines carry a line code, and MakeObject
    // makes each of those a Message. The list owns the objects; these are plain references to
    // them, null when the system has no such line, which also drops the references to the old
    // list's lines.
    msgDisplay = static_cast<Message*>(status);
    msgStatus = static_cast<Message*>(hint);
    // Without memory for it the carried state is left out: the next pass starts afresh.
    CarryGaussRadauState(list, d.gaussRadau);
}
