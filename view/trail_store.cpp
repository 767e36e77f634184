// The trail ring of each body: recording after a pass, shortening the trails of bodies gone.
#include "view/trail_store.h"

#include <algorithm>

#include "core/conservation.h"
#include "core/mass.h"
#include "core/mass_list.h"

// Forgets every trail, so slot numbers obtained earlier no longer mean anything. Emptying `xyz`
// alone would keep its capacity, which BytesHeld counts; the shrink asks for that memory back.
void TrailStore::Clear() {
    trails.clear();
    xyz.clear();
    xyz.shrink_to_fit();
    freeSlots.clear();
    slotOfId.clear();
    seen.clear();
}

// Finds the slot of `id`, else reuses the slot freed last, else appends one; -1 when all
// MAX_TRAILS slots are taken. Appending can move `trails`, so take references to a Trail only
// after this call.
int TrailStore::SlotFor(int32_t id) {
    const auto found = slotOfId.find(id);
    if (found != slotOfId.end())
        return found->second;
    int slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        if (static_cast<int>(trails.size()) >= MAX_TRAILS)
            return -1;
        slot = static_cast<int>(trails.size());
        trails.emplace_back();
        seen.push_back(0);
        // Grown by doubling, but never past the room of MAX_TRAILS trails.
        const size_t needed = trails.size() * LENGTH * 3;
        if (xyz.capacity() < needed)
            xyz.reserve(
                std::min(std::max(needed, 2 * xyz.capacity()), size_t{MAX_TRAILS} * LENGTH * 3));
        xyz.resize(needed);
    }
    trails[static_cast<size_t>(slot)] = Trail{};
    trails[static_cast<size_t>(slot)].id = id;
    slotOfId.emplace(id, slot);
    return slot;
}

// The id is erased before the reset wipes it. The reset leaves `count` at 0, which marks the slot
// free for InUse and for the sweep in Record.
void TrailStore::Free(int slot) {
    Trail& t = trails[static_cast<size_t>(slot)];
    slotOfId.erase(t.id);
    t = Trail{};
    freeSlots.push_back(slot);
}

void TrailStore::Record(const MassList& list) {
    for (uint8_t& s : seen)
        s = 0;
    for (const Mass* o = list.head; o; o = o->next) {
        if (!CountsInTotals(*o))
            continue;
        const int slot = SlotFor(o->id);
        if (slot < 0)
            continue;
        Trail& t = trails[static_cast<size_t>(slot)];
        // An id that returns while its old trail is still fading is not recorded until that slot
        // is freed.
        if (!t.live || seen[static_cast<size_t>(slot)])
            continue; // an id met twice in one list keeps the first body's trail
        seen[static_cast<size_t>(slot)] = 1;
        t.kind = o->kind;
        t.size = o->size;
        int k;
        if (t.count < LENGTH) {
            k = (t.first + t.count) % LENGTH;
            ++t.count;
        } else {
            // Full ring: with `first` 0 the new position overwrites index 0 and `first` becomes 1.
            k = t.first;
            t.first = (t.first + 1) % LENGTH;
        }
        float* p = &xyz[(static_cast<size_t>(slot) * LENGTH + static_cast<size_t>(k)) * 3];
        p[0] = static_cast<float>(o->pos.fx);
        p[1] = static_cast<float>(o->pos.fy);
        p[2] = static_cast<float>(o->pos.fz);
    }
    // The bodies gone: their trails stay where they ended and fade out from the oldest end.
    for (int slot = 0; slot < Count(); ++slot) {
        Trail& t = trails[static_cast<size_t>(slot)];
        if (t.count == 0 || seen[static_cast<size_t>(slot)])
            continue;
        // The first pass without the body only marks it gone. Five positions therefore stay five
        // at age 1, drop to four at age 2, and the slot is freed at age 5 with one left, too few
        // for a line.
        if (t.live) {
            t.live = false;
        } else {
            t.first = (t.first + 1) % LENGTH;
            --t.count;
        }
        ++t.age;
        if (t.count <= 1 || t.age >= LENGTH)
            Free(slot);
    }
}

// `k` must lie in 0 .. count - 1 and is not checked. With `first` 250, k = 10 reads ring index 260
// % 256 = 4.
void TrailStore::Position(int slot, int k, double& x, double& y, double& z) const {
    const Trail& t = At(slot);
    const size_t ring = static_cast<size_t>((t.first + k) % LENGTH);
    const float* p = &xyz[(static_cast<size_t>(slot) * LENGTH + ring) * 3];
    x = p[0];
    y = p[1];
    z = p[2];
}
