// Picking a body under a point of the scene, in the order the scene paints the glyphs.
#include "view/picking.h"

#include <vector>

#include "core/conservation.h"
#include "core/mass.h"
#include "core/mass_list.h"
#include "view/glyphs.h"
#include "view/scene.h"

Mass* PickBody(MassList& list, int x, int y) {
    if (list.count <= 0)
        return nullptr;
    std::vector<Mass*> order(static_cast<size_t>(list.count) + 1);
    list.SortByZ(order.data());
    Mass* held = nullptr; // the last glyph painted over the point
    Mass* near = nullptr; // else the nearest centre within the slop
    int64_t nearest = int64_t{PICK_SLOP} * PICK_SLOP;
    for (Mass* m : order) {
        if (!m || m->IsTextLine() || m->condemned || TooFarOut(*m))
            continue;
        const GlyphPlace g = PlaceGlyph(*m);
        if (!g.drawn)
            continue;
        const int64_t dx = int64_t{x} - g.x, dy = int64_t{y} - g.y;
        const int64_t d2 = dx * dx + dy * dy;
        if (d2 <= int64_t{g.half} * g.half)
            held = m;
        else if (d2 <= nearest) {
            nearest = d2;
            near = m;
        }
    }
    return held ? held : near;
}

Mass* FindBody(MassList& list, int32_t id) {
    for (Mass* o = list.head; o; o = o->next)
        if (o->id == id && CountsInTotals(*o))
            return o;
    return nullptr;
}
