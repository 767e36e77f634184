// Bodies at one instant as plain arrays, the form the orbit readouts take, and a body list's
// bodies copied into that form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Mass;
class MassList;

// n bodies: x, y, z of each body in turn (3 n values).
struct BodyStates {
    size_t n = 0;
    const double* pos = nullptr;  // su
    const double* vel = nullptr;  // su per time unit
    const double* mass = nullptr; // system mass units
    const int* kinds = nullptr;   // KIND_* of each body; null where no kinds are known
};

// A body list's bodies, text lines left out, in list order.
struct BodyStateArrays {
    std::vector<const Mass*> bodies;
    std::vector<double> pos, vel, mass;
    std::vector<int> kinds;

    BodyStates View() const;
    // Index of the body with this id, or -1.
    long IndexOfId(int32_t id) const;
};

// Fills out with the list's bodies (keeping its vectors' room from one call to the next).
void CollectBodyStates(const MassList& list, BodyStateArrays& out);
