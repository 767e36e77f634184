// The gathered bodies' storage and padding, and the one test of what a fast form takes.
#include "core/gathered_bodies.h"

#include <algorithm>
#include <typeinfo>

#include "core/kinds.h"

void GatheredBodies::Resize(size_t entries) {
    for (AlignedDoubles* a : {&px, &py, &pz, &mg, &rad, &vx, &vy, &vz})
        a->resize(entries);
}

void GatheredBodies::Pad(size_t from, size_t to) {
    for (AlignedDoubles* a : {&px, &py, &pz, &mg, &rad, &vx, &vy, &vz})
        std::fill(a->begin() + static_cast<std::ptrdiff_t>(from),
                  a->begin() + static_cast<std::ptrdiff_t>(to), 0.0);
}

// Objects whose Update is the one the fast forms reproduce: the base step, the kinds (which
// change only drawing) and the text line (which does nothing).
bool FastFormKnowsType(const Mass& o) {
    const std::type_info& t = typeid(o);
    // The same type has the same type_info object within one program, so the addresses
    // settle almost every object before any comparison of names.
    for (const std::type_info* k : {&typeid(Debris), &typeid(Satellite), &typeid(Planet),
                                    &typeid(Star), &typeid(Message), &typeid(Mass)})
        if (&t == k)
            return true;
    return t == typeid(Mass) || t == typeid(Star) || t == typeid(Planet) ||
           t == typeid(Satellite) || t == typeid(Debris) || t == typeid(Message);
}
