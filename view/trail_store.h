// The trails of the bodies: the last positions of each body in model coordinates, recorded
// after every pass, so that any later camera re-projects them. A body that leaves the list
// (absorbed in a merge) keeps its trail, which ends where it merged and shortens by one
// position a pass until it is gone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class MassList;

class TrailStore {
  public:
    static constexpr int LENGTH = 256;      // positions kept per body
    static constexpr int MAX_TRAILS = 2048; // bodies with a trail at once; more get none
    // Bytes the positions take at the most: MAX_TRAILS * LENGTH * 3 floats = 6 MiB.
    static constexpr long MAX_BYTES = long{MAX_TRAILS} * LENGTH * 3 * sizeof(float);

    struct Trail {
        int32_t id = 0;   // the body's identifier (its colour)
        int kind = 0;     // KIND_* (its perspective constants)
        double size = 0;  // px, the body's glyph size (the projection reads it)
        int count = 0;    // positions held, oldest first from `first`
        int first = 0;    // ring index of the oldest position
        int age = 0;      // passes since the newest position (0 while the body is in the list)
        bool live = true; // the body is still in the list
    };

    // After a pass: appends the position of every body the conservation totals count (a
    // condemned body has merged: its trail ends at its last position), and shortens the
    // trails of the bodies gone.
    void Record(const MassList& list);
    void Clear();

    int Count() const { return static_cast<int>(trails.size()); } // slots in use or free
    const Trail& At(int slot) const { return trails[static_cast<size_t>(slot)]; }
    bool InUse(int slot) const { return At(slot).count > 0; }
    // Position k (0 = the oldest) of a trail, system units.
    void Position(int slot, int k, double& x, double& y, double& z) const;
    // The ring of a trail: LENGTH positions of three floats (x, y, z, system units), the
    // oldest at index `first`, the count after it wrapping round.
    const float* Ring(int slot) const { return &xyz[static_cast<size_t>(slot) * LENGTH * 3]; }
    long BytesHeld() const { return static_cast<long>(xyz.capacity() * sizeof(float)); }

  private:
    int SlotFor(int32_t id);
    void Free(int slot);

    std::vector<Trail> trails;
    std::vector<float> xyz; // LENGTH * 3 floats per slot
    std::vector<int> freeSlots;
    std::unordered_map<int32_t, int> slotOfId;
    std::vector<uint8_t> seen; // per slot: recorded in this pass
};
