// The convergence check's line, and the stack of a frame's layers.
#include "view/convergence_line.h"

#include <cstdlib>
#include <string>

#include "core/convergence_check.h"
#include "core/mass.h"
#include "core/mass_list.h"
#include "core/system_state.h"
#include "framework/jex_memdc.h"
#include "platform/api.h"
#include "view/colours.h"
#include "view/geometry.h"
#include "view/physics_overlay.h"

namespace {

constexpr int LINE_SPACING = 16; // px from one text line of the message panel to the next

} // namespace

int ConvergenceLineTop() {
    const int top = static_cast<int>(vMargin) + 24 + 4;
    const int bottom = static_cast<int>(height - 3 * barsHeight) - LINE_SPACING;
    const int conservation = ConservationLineTop();
    const int hint = msgStatus ? msgStatus->pos.y : top - 2 * LINE_SPACING;
    for (const int y : {conservation - LINE_SPACING, conservation + LINE_SPACING,
                        conservation + 2 * LINE_SPACING, conservation - 2 * LINE_SPACING})
        if (y >= top && y <= bottom && std::abs(y - hint) >= LINE_SPACING)
            return y;
    return conservation - LINE_SPACING >= 0 ? conservation - LINE_SPACING : conservation;
}

void ConvergenceLine::OverDataLines(MassList& list, JexMemDC& frame) {
    const std::string line = ConvergenceLineText(check, list.passes);
    if (line.empty())
        return;
    const HDC dc = frame.hDC;
    const int mode = SetBkMode(dc, TRANSPARENT);
    const COLORREF text = SetTextColor(dc, forecolor);
    TextOutA(dc, 5, ConvergenceLineTop(), line.c_str(), static_cast<int>(line.size()));
    SetTextColor(dc, text);
    if (mode)
        SetBkMode(dc, mode);
}

void SceneLayerStack::BehindGlyphs(MassList& list, JexMemDC& frame) {
    for (SceneLayers* l : layers)
        l->BehindGlyphs(list, frame);
}

void SceneLayerStack::OverGlyphs(MassList& list, JexMemDC& frame) {
    for (SceneLayers* l : layers)
        l->OverGlyphs(list, frame);
}

void SceneLayerStack::OverDataLines(MassList& list, JexMemDC& frame) {
    for (SceneLayers* l : layers)
        l->OverDataLines(list, frame);
}
