// Trails: projecting each recorded position with the frame's camera and drawing the faded
// polyline of each body.
#include "view/trails.h"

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

} // namespace

void DrawTrails(const TrailStore& store, const MassList& list, JexMemDC& frame) {
    POINT points[TrailStore::LENGTH];
    for (int slot = 0; slot < store.Count(); ++slot) {
        if (!store.InUse(slot))
            continue;
        const TrailStore::Trail& t = store.At(slot);
        const COLORREF colour = shade[ColourIndex(t.id)];
        // Runs of points in front of the viewer, each drawn with the opacities of its ends.
        int run = 0, runStart = 0;
        auto flush = [&](int end) {
            if (run >= 2)
                PolylineFaded(frame.hDC, points, run, colour,
                              Opacity(t.age + t.count - 1 - runStart),
                              Opacity(t.age + t.count - end));
            run = 0;
        };
        for (int k = 0; k < t.count; ++k) {
            double x, y, z;
            store.Position(slot, k, x, y, z);
            const ViewPoint v = ProjectPoint(&list, t.kind, t.size, x, y, z);
            if (!(v.m > 0.0)) {
                flush(k);
                continue;
            }
            if (run == 0)
                runStart = k;
            points[run++] = POINT{ScreenX(v.fx), ScreenY(v.fy)};
        }
        flush(t.count);
    }
}
