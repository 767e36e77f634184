// A body list copied into arrays.
#include "core/body_states.h"

#include "core/mass_list.h"

BodyStates BodyStateArrays::View() const {
    return BodyStates{bodies.size(), pos.data(), vel.data(), mass.data(), kinds.data()};
}

long BodyStateArrays::IndexOfId(int32_t id) const {
    for (size_t k = 0; k < bodies.size(); ++k)
        if (bodies[k]->id == id)
            return static_cast<long>(k);
    return -1;
}

void CollectBodyStates(const MassList& list, BodyStateArrays& out) {
    out.bodies.clear();
    out.pos.clear();
    out.vel.clear();
    out.mass.clear();
    out.kinds.clear();
    for (const Mass* b = list.head; b; b = b->next) {
        if (b->IsTextLine())
            continue;
        out.bodies.push_back(b);
        out.pos.insert(out.pos.end(), {b->pos.fx, b->pos.fy, b->pos.fz});
        out.vel.insert(out.vel.end(), {b->vel.fx, b->vel.fy, b->vel.fz});
        out.mass.push_back(b->mass);
        out.kinds.push_back(b->kind);
    }
}
