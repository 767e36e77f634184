// The lines of the orbit panel (View > Orbit of the picked body): which body goes round which,
// and its elements, period and specific orbital energy in the units ReadoutUnits names; and a
// body's name as the readouts write it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/orbit_reference.h"
#include "core/readout_units.h"

class Mass;
class MassList;
struct BodyStateArrays;

// The body's name, or its kind and number for a body without one ("planet 17").
std::string BodyLabel(const Mass& body);

// What the panel shows of the picked body.
struct OrbitPanelSubject {
    std::string body;      // BodyLabel of the picked body; empty: none is picked
    bool hasOrbit = false; // a reference was found and the state gave an orbit
    std::string reference; // BodyLabel of the body it goes round, "A + B" for a binary
    OsculatingOrbit orbit; // when it has one
};

// The picked body (by id; 0: none is picked) of `list` and its orbit about its reference, from
// the list's state now; `arrays` holds the list's bodies afterwards. O(N).
OrbitPanelSubject OrbitSubjectOf(const MassList& list, int32_t picked, BodyStateArrays& arrays);

// The panel's lines: a title, then a, e and i, the node and the pericentre, the period and
// the specific energy, and what su and tu are outside planetary units. A body with no orbit
// gets the title and a line that says why; none picked, a line that says how to pick one.
// An angle an orbit does not define (a circle's pericentre, the node of an orbit in the x-y
// plane, all three of a fall straight in) shows as a dash; so does the period of an orbit
// that never comes back.
std::vector<std::string> OrbitPanelLines(const ReadoutUnits& units, const OrbitPanelSubject& s);
