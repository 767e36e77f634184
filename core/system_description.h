// A whole system as plain values: everything the next pass reads (unit values, the
// integrator, the camera, the counters, every object in list order), taken from the running
// process and put back in one step. The system file is its text form (core/system_file.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/gauss_radau.h"
#include "core/gauss_radau_state.h"
#include "core/gravity_setting.h"
#include "core/merge_log.h"

class MassList;

// Object kinds of a description: the four body kinds (KIND_STAR .. KIND_DEBRIS of
// core/mass.h) and the text line, whose Mass::kind stays 0 in the list.
inline constexpr int KIND_TEXT = 4;

// Which of the two text lines a text object is.
inline constexpr int LINE_NONE = 0;   // a body
inline constexpr int LINE_STATUS = 1; // msgDisplay, the status line
inline constexpr int LINE_HINT = 2;   // msgStatus, the hint line

// Process-wide and list-wide values.
struct SystemHeader {
    int units = 2;        // sysUnits: UNITS_* of core/units.h
    double G = 0.0;       // su^3 / (mass unit * time unit^2)
    double cnv = 0.0;     // km per distance unit
    double cnvs = 0.0;    // km/s per (distance unit / time unit)
    double cnvmass = 0.0; // kg per mass unit
    double cv = 0.0;      // px per distance unit
    int massClass = 1;    // kind the mass maker proposes: KIND_STAR .. KIND_DEBRIS
    int method = 0;       // integrator index: METHOD_* of core/mass_list.h
    double gaussRadauEpsilon = GAUSS_RADAU_EPSILON; // Gauss-Radau's step tolerance
    int relativity = 0;     // the passes' relativistic term: RELATIVITY_* of core/relativity.h
    float scale = 1.0f;     // MassList::scale, divisor of projected coordinates
    double tilt = 0.0;      // degrees, MassList::tilt
    double turn = 0.0;      // degrees, MassList::turn
    float LRCount = 0.0f;   // px, horizontal pan
    float UDCount = 0.0f;   // px, vertical pan
    float zCount = 0.0f;    // px, depth offset
    int64_t passes = 0;     // MassList::passes
    int64_t StarCount = 0;  // bodies created for the system; the next body gets StarCount + 1
    int64_t pageBase = 1;   // first id of the data page shown
    GravitySetting gravity; // gravitySetting: direct or tree, the tree's theta and softening
};

// Values that live on the main window; the window hands them in when it saves and takes
// them back when it opens a file.
struct RunSettings {
    int64_t timerInterval = 50;  // ms, period of the motion timer
    int64_t loopsPerTick = 1;    // passes per timer tick
    int64_t totalSteps = 0;      // passes since the system was built
    double secondsPerUnit = 0.0; // s per time unit, as the constants dialog holds it
    double metresPerUnit = 0.0;  // m per distance unit
    double kgPerUnit = 0.0;      // kg per mass unit
};

// One object of the list. A text line uses x, y (and z) as whole pixels and holds zeros
// elsewhere.
struct SystemObject {
    int kind = 0;                        // KIND_STAR .. KIND_DEBRIS or KIND_TEXT
    int64_t id = 0;                      // positive and unique for bodies; 0 for text lines
    double mass = 0.0;                   // system mass units
    double radius = 0.0;                 // km, collision radius
    double x = 0.0, y = 0.0, z = 0.0;    // position, system units (text: px)
    double vx = 0.0, vy = 0.0, vz = 0.0; // distance units per time unit
    double prevX = 0.0, prevY = 0.0, prevZ = 0.0; // position one pass earlier (Heun reads it)
    double size = 0.0;                            // px, base glyph radius (a merge changes it)
    bool condemned = false; // absorbed in the last pass; leaves at the start of the next
    int64_t absorber = 0;   // id of the body absorbing this one, 0 for none
    int line = LINE_NONE;   // LINE_STATUS or LINE_HINT for text lines
    std::string name;       // UTF-8 (core/body_name.h); empty: unnamed, always for text lines
};

struct SystemDescription {
    SystemHeader header;
    RunSettings run;
    std::vector<SystemObject> objects; // in list order: the head first
    std::vector<MergeRecord> merges;   // the system's merge log, oldest first
    // What Gauss-Radau carries to the next pass, over the bodies that are not condemned in
    // object order; a state of no bodies (n = 0) when there is none: the next pass starts
    // afresh.
    GaussRadauState gaussRadau;
};

// What makes a description unfit to run: the object (index into objects) or the header
// key it concerns, and what is wrong.
struct SystemProblem {
    long object = -1;          // -1 when the problem is in the header or the merge log
    const char* key = nullptr; // header key or column name concerned
    std::string what;          // e.g. "mass is not a positive finite number"
    long merge = -1;           // index into merges when the problem is a merge record
};

// The first problem of d, or nothing when every value is one the program can run with.
std::optional<SystemProblem> CheckSystem(const SystemDescription& d);

// The header a file in units `units` starts from: the unit system's G and factors, the
// start-up camera, counters at 0, the start-up run settings.
SystemDescription DefaultSystem(int units);

// The view in force into h: the pixel scale cv, list's scale, tilt and turn, the pan and
// depth counts and the data page.
void CaptureView(const MassList& list, SystemHeader& h);

// The header of the running system: the process-wide values and list's camera and counters.
SystemHeader CaptureHeader(const MassList& list);
// The process-wide values of a header, the counterpart of ApplyHeaderValues.
void CaptureHeaderValues(SystemHeader& h);

// The running system: the process-wide values, list's camera and counters, every object of
// list in order and its merge log, with the window's values in run.
SystemDescription CaptureSystem(const MassList& list, const RunSettings& run);

// Puts a checked description in force: list is emptied and refilled, its camera, pass
// count and merge log set, the process-wide values (units, method, StarCount, pageBase, view
// offsets) replaced, and msgDisplay, msgStatus made the description's text lines (null when it has
// none). All objects are made before anything changes, so a failed allocation throws and
// leaves the list and the process as they were.
void ApplySystem(const SystemDescription& d, MassList& list);

// The process-wide values a header puts in force: the units and conversions, G, the method and
// its settings (gravity, tolerance, relativistic term), StarCount and pageBase. The view
// offsets (LRCount, UDCount, zCount) come by ApplyHeaderOffsets, after a list's ResetState,
// which zeroes them.
void ApplyHeaderValues(const SystemHeader& h);
void ApplyHeaderOffsets(const SystemHeader& h);
