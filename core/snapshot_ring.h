// The recent past of a running system: whole-system snapshots, one per tick, oldest first,
// held within a byte limit, and the place of the list among them, so that a user can step
// back and forth through them and go on from any one. A snapshot holds everything the next
// pass reads, so a run continued from it is bit for bit the run that first left it.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "core/system_description.h"

class MassList;

// The most a ring holds, whatever the body count: 64 MB.
inline constexpr size_t SNAPSHOT_RING_BYTES = size_t{64} << 20;
// The fewest snapshots a ring keeps at the window's largest system (1440 bodies and its
// two text lines): the byte limit holds at least this many of them.
inline constexpr size_t SNAPSHOT_RING_MIN_COUNT = 64;

class SnapshotRing {
  public:
    explicit SnapshotRing(size_t byteLimit = SNAPSHOT_RING_BYTES) : limit(byteLimit) {}

    // Makes the state of `list` (with the window's values in `run`) the newest snapshot.
    // Snapshots after the one shown are dropped first (the run now goes on from it). A newest
    // one of the same pass count holds the same bodies: it only takes the values in force
    // now (method, G, units, `run`); one of a later pass count is dropped. The oldest go
    // while the new one would not fit; one larger than the whole limit is not kept. Called
    // before and after every tick, it costs one capture per tick.
    void Record(const MassList& list, const RunSettings& run);
    // Forgets every snapshot: the list holds another system.
    void Clear();

    // The snapshot one step back from the state `list` is in: the newest of its past that
    // it has run beyond. Null when there is none (nothing changes then); otherwise it is
    // the one shown from now on. The caller puts it in force (RestoreSnapshot).
    const SystemDescription* Back(const MassList& list);
    // The snapshot after the one shown, while `list` is still in that state; null when none
    // is shown, the list has run on from it, or it is the newest.
    const SystemDescription* Forward(const MassList& list);

    size_t Count() const { return snapshots.size(); }
    size_t Bytes() const { return bytes; } // what the snapshots take, by BytesOf
    size_t Limit() const { return limit; }
    const SystemDescription& At(size_t i) const { return snapshots[i]; } // 0: the oldest
    std::optional<size_t> Shown() const { return shown; } // index of the one shown, if any

    // Memory a snapshot takes: the description, its objects' storage and their names' own,
    // and Gauss-Radau's carried state.
    static size_t BytesOf(const SystemDescription& d);

  private:
    void DropNewest();

    std::deque<SystemDescription> snapshots; // oldest first; pass counts strictly rising
    size_t bytes = 0;                        // sum of BytesOf over snapshots
    size_t limit;                            // bytes held at most
    std::optional<size_t> shown;             // the snapshot last put in force by Back/Forward
};

// Gauss-Radau's carried state takes 48 doubles a body (core/gauss_radau_state.h).
static_assert(SNAPSHOT_RING_MIN_COUNT *
                      (sizeof(SystemDescription) + (1440 + 2) * sizeof(SystemObject) +
                       1440 * 48 * sizeof(double)) <=
                  SNAPSHOT_RING_BYTES,
              "the ring keeps at least 64 snapshots of the window's largest system");

// Puts a snapshot back in force in `list` (ApplySystem), keeping the view as it is now:
// the pixel scale, the list's scale and angles, the pan and depth offsets, the data page
// and where the two text lines stand.
void RestoreSnapshot(const SystemDescription& snapshot, MassList& list);
