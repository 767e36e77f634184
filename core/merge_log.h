// The record of every merge of the current system: which body was absorbed into which, in
// which pass, where, and the energy the merge took out of the system.
#pragma once

#include <cstddef>
#include <cstdint>

struct MergeRecord {
    int64_t pass = 0;          // the pass in which the merge happened, counted from 1
    int64_t absorbedId = 0;    // the body that left the system (a Mass::id)
    int absorbedKind = 0;      // KIND_* of that body
    double absorbedMass = 0.0; // system mass units
    int64_t absorberId = 0;    // the body that took it in (a Mass::id)
    int absorberKind = 0;      // KIND_* of that body
    double absorberMass = 0.0; // system mass units, after the merge
    double x = 0.0;            // position of the absorbed body, system distance units
    double y = 0.0;
    double z = 0.0;
    // Change of the total energy (kinetic and potential, as MeasureConserved counts it) that
    // the merge made at the moment it happened, in mass * (distance / time unit)^2: the
    // kinetic energy of the inelastic collision and the pair energies of the absorbed body.
    double energy = 0.0;
};

// Room for one line of FormatMergeRecord, terminator included.
inline constexpr size_t MERGE_LINE_CHARS = 200;

// One readable line: "pass 12: debris 17 (2.5e-09 su) into star 3 (1.00000001 su) at (x, y,
// z)", both masses in system mass units to nine significant digits. Returns the length
// written (cut to fit).
int FormatMergeRecord(const MergeRecord& record, char* text, size_t size);
