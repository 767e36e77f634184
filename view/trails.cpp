// Trails: projecting each recorded position with the frame's camera (spread over the fast
// pass's thread pool) and drawing the faded polyline of each body.
#include "view/trails.h"

#include <algorithm>
#include <vector>

#include "core/fast_pass.h"
#include "core/thread_pool.h"
#include "core/vectors.h"
#include "framework/jex_memdc.h"
#include "platform/api.h"
#include "view/colours.h"
#include "view/projection.h"
#include "view/trail_store.h"

namespace {

// Opacity of a position `age` passes old: full at the body, none a whole trail back.
BYTE Opacity(int age) {
    const int left = TrailStore::LENGTH - age;
    return static_cast<BYTE>(left <= 0 ? 0 : 255 * left / TrailStore::LENGTH);
}

// One frame's projected trails: per slot, the points to draw and each segment's opacity.
struct Projected {
    const TrailStore* store = nullptr;
    const Camera* camera = nullptr;
    int slotsPerBlock = 1;
    std::vector<POINT> points; // LENGTH per slot
    std::vector<BYTE> alphas;  // LENGTH per slot
    std::vector<int> counts;   // points of each slot
};
Projected projected; // grown to the largest store yet, so a frame allocates nothing

// Projects one slot's trail. A point on the pixel of the one before it only passes its
// (newer) opacity on to the segment that leaves that pixel; a point beyond the viewer's
// horizon takes away both of its segments (opacity 0 draws nothing).
void ProjectSlot(Projected& out, int slot) {
    const TrailStore::Trail& t = out.store->At(slot);
    POINT* points = &out.points[static_cast<size_t>(slot) * TrailStore::LENGTH];
    BYTE* alphas = &out.alphas[static_cast<size_t>(slot) * TrailStore::LENGTH];
    const float* ring = out.store->Ring(slot);
    int n = 0;
    bool previousShown = false;
    int index = t.first;
    for (int k = 0; k < t.count; ++k, index = index + 1 == TrailStore::LENGTH ? 0 : index + 1) {
        const float* p = ring + 3 * index;
        int32_t x, y;
        const bool shown = out.camera->ScreenPoint(t.kind, p[0], p[1], p[2], x, y);
        if (!shown) {
            if (n > 0)
                alphas[n - 1] = 0; // the segment into it
            points[n] = POINT{x, y};
            alphas[n++] = 0; // the segment out of it
        } else if (previousShown && points[n - 1].x == x && points[n - 1].y == y) {
            alphas[n - 1] = Opacity(t.age + t.count - 1 - k);
        } else {
            points[n] = POINT{x, y};
            alphas[n++] = Opacity(t.age + t.count - 1 - k);
        }
        previousShown = shown;
    }
    out.counts[static_cast<size_t>(slot)] = n;
}

void ProjectBlock(void* context, int block) {
    Projected& out = *static_cast<Projected*>(context);
    const int first = block * out.slotsPerBlock;
    const int last = std::min(first + out.slotsPerBlock, out.store->Count());
    for (int slot = first; slot < last; ++slot)
        if (out.store->InUse(slot))
            ProjectSlot(out, slot);
        else
            out.counts[static_cast<size_t>(slot)] = 0;
}

} // namespace

void DrawTrails(const TrailStore& store, const MassList& list, JexMemDC& frame) {
    const int slots = store.Count();
    if (slots == 0)
        return;
    const Camera camera(&list);
    Projected& p = projected;
    const size_t room = static_cast<size_t>(slots) * TrailStore::LENGTH;
    if (p.points.size() < room) {
        p.points.resize(room);
        p.alphas.resize(room);
        p.counts.resize(static_cast<size_t>(slots));
    }
    p.store = &store;
    p.camera = &camera;
    ThreadPool& pool = FastPassPool();
    const int blocks = std::min(slots, pool.Threads() * 4);
    p.slotsPerBlock = (slots + blocks - 1) / blocks;
    pool.Run((slots + p.slotsPerBlock - 1) / p.slotsPerBlock, &ProjectBlock, &p);
    for (int slot = 0; slot < slots; ++slot) {
        const int n = p.counts[static_cast<size_t>(slot)];
        if (n >= 2)
            PolylineFaded(frame.hDC, &p.points[static_cast<size_t>(slot) * TrailStore::LENGTH],
                          &p.alphas[static_cast<size_t>(slot) * TrailStore::LENGTH], n,
                          shade[ColourIndex(store.At(slot).id)]);
    }
}
