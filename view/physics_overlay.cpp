// The physics overlay: the readout's line, trails, the selection ring and marked data line,
// and the camera that follows the selected body.
#include "view/physics_overlay.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/mass.h"
#include "core/mass_list.h"
#include "core/system_state.h"
#include "core/units.h"
#include "framework/jex_memdc.h"
#include "platform/api.h"
#include "view/body_names.h"
#include "view/colours.h"
#include "view/geometry.h"
#include "view/glyphs.h"
#include "view/picking.h"
#include "view/projection.h"
#include "view/trails.h"

namespace {

constexpr int RING_GAP = 4;      // px between a selected glyph and its ring
constexpr int LINE_SPACING = 16; // px from one text line of the message panel to the next

// What stands for a value that could not be computed (no scale, or sums beyond the range of
// numbers): never a number, which would claim a result.
constexpr const char* NOT_COMPUTED = "\xE2\x80\x94"; // an em dash, in UTF-8

// "%+.1e" of a relative value, or NOT_COMPUTED.
void Relative(char (&out)[24], double v) {
    if (!std::isfinite(v))
        std::snprintf(out, sizeof out, "%s", NOT_COMPUTED);
    else
        std::snprintf(out, sizeof out, "%+.1e", v);
}

// The DC's pen, brush and text state, put back when a layer is done.
struct KeptState {
    explicit KeptState(HDC d)
        : dc(d), pen(SelectObject(d, GetStockObject(WHITE_PEN))),
          brush(SelectObject(d, GetStockObject(NULL_BRUSH))), mode(GetBkMode(d)),
          text(GetTextColor(d)), back(GetBkColor(d)) {}
    ~KeptState() {
        if (pen)
            SelectObject(dc, pen);
        if (brush)
            SelectObject(dc, brush);
        if (mode)
            SetBkMode(dc, mode);
        SetTextColor(dc, text);
        SetBkColor(dc, back);
    }
    HDC dc;
    HGDIOBJ pen, brush;
    int mode;
    COLORREF text, back;
};

} // namespace

int ConservationLineTop() {
    // The message panel below the scene holds the hint line, whose place depends on how the
    // system was made and on the window's size: the line goes below it, or above it when
    // there is no room below, or at the panel's top without a hint line.
    const int top = static_cast<int>(vMargin) + 24 + 4;
    const int bottom = static_cast<int>(height - 3 * barsHeight) - LINE_SPACING;
    if (!msgStatus)
        return top;
    const int hint = msgStatus->pos.y;
    if (hint + LINE_SPACING <= bottom)
        return hint + LINE_SPACING;
    return hint - LINE_SPACING >= top ? hint - LINE_SPACING : top;
}

int FormatConservationLine(const ConservationReadout& readout, char* text, size_t size) {
    if (!text || size == 0)
        return 0;
    const ConservationDrift& d = readout.Drift();
    char total[24], energy[24], momentum[24], angular[24], merges[24];
    if (std::isfinite(readout.Now().energy))
        std::snprintf(total, sizeof total, "%.4e", readout.Now().energy);
    else
        std::snprintf(total, sizeof total, "%s", NOT_COMPUTED);
    Relative(energy, d.energy);
    Relative(momentum, d.momentum);
    Relative(angular, d.angularMomentum);
    if (!std::isfinite(d.mergeShare))
        std::snprintf(merges, sizeof merges, "%s", NOT_COMPUTED);
    else
        std::snprintf(merges, sizeof merges, "%+.2f %%", d.mergeShare * 100.0);
    const int n = std::snprintf(
        text, size, "E %s su   dE/E0 %s integration   merges %s (%lld)   dP %s   dL %s", total,
        energy, merges, static_cast<long long>(d.merges), momentum, angular);
    if (n < 0) {
        text[0] = '\0';
        return 0;
    }
    return static_cast<size_t>(n) < size ? n : static_cast<int>(size - 1);
}

void PhysicsOverlay::SetTrailsShown(bool on) {
    if (trailsShown && !on)
        trails.Clear();
    trailsShown = on;
}

void PhysicsOverlay::NewSystem(const MassList& list) {
    readout.Reset(list);
    trails.Clear();
    selected = 0;
    following = false;
}

void PhysicsOverlay::Rewound(MassList& list) {
    readout.Reset(list);
    trails.Clear();
    if (selected && !FindBody(list, selected))
        Select(nullptr);
}

void PhysicsOverlay::AfterPass(MassList& list) {
    if (trailsShown)
        trails.Record(list);
    if (!selected || FindBody(list, selected))
        return;
    // The body merged: the one that took it in carries on (along a chain of merges).
    int32_t id = selected;
    for (int hops = 0; hops < 64; ++hops) {
        int32_t next = 0;
        for (size_t i = list.merges.size(); i-- > 0;)
            if (list.merges[i].absorbedId == id) {
                next = list.merges[i].absorberId;
                break;
            }
        if (!next)
            break;
        id = next;
        if (FindBody(list, id)) {
            selected = id;
            return;
        }
    }
    selected = 0;
    following = false;
}

void PhysicsOverlay::AfterPasses(const MassList& list) {
    const auto now = std::chrono::steady_clock::now();
    if (readout.HasReference() && measureCost > READOUT_THROTTLE &&
        now - measuredAt < 10 * measureCost)
        return;
    readout.Update(list);
    measuredAt = now;
    measureCost = std::chrono::steady_clock::now() - now;
}

void PhysicsOverlay::Select(Mass* body) {
    if (!body) {
        selected = 0;
        following = false;
        return;
    }
    selected = body->id;
    if (body->id > 0)
        pageBase = (body->id - 1) / DATA_LINES_PER_PAGE * DATA_LINES_PER_PAGE + 1;
}

void PhysicsOverlay::Centre(const MassList& list, const Mass& body) {
    // The screen position is (a + pan) * m + centre for the camera coordinate a of the body
    // (turned, tilted and scaled): a pan of -a pixels puts it on the centre whatever m.
    const CameraPoint a = CameraCoordinates(&list, body.pos.fx, body.pos.fy, body.pos.fz);
    auto clamp = [](double px) {
        return static_cast<float>(px > MAX_SHIFT ? MAX_SHIFT : px < MIN_SHIFT ? MIN_SHIFT : px);
    };
    if (std::isfinite(a.x) && std::isfinite(a.y)) {
        LRCount = clamp(-a.x * cv);
        UDCount = clamp(-a.y * cv);
    }
}

void PhysicsOverlay::BehindGlyphs(MassList& list, JexMemDC& frame) {
    if (Following())
        if (Mass* body = FindBody(list, selected))
            Centre(list, *body);
    if (trailsShown)
        DrawTrails(trails, list, frame);
}

void PhysicsOverlay::OverGlyphs(MassList& list, JexMemDC& frame) {
    if (namesShown)
        DrawBodyNames(list, frame);
    Mass* body = selected ? FindBody(list, selected) : nullptr;
    if (!body)
        return;
    const GlyphPlace g = PlaceGlyph(*body);
    if (!g.drawn)
        return;
    KeptState kept(frame.hDC);
    // A dark ring inside a white one: it shows on light glyphs and on the dark sky alike.
    for (const int pen : {BLACK_PEN, WHITE_PEN}) {
        const int r = g.half + RING_GAP + (pen == WHITE_PEN ? 1 : 0);
        SelectObject(frame.hDC, GetStockObject(pen));
        Ellipse(frame.hDC, g.x - r, g.y - r, g.x + r + 1, g.y + r + 1);
    }
}

void PhysicsOverlay::OverDataLines(MassList& list, JexMemDC& frame) {
    const HDC dc = frame.hDC;
    KeptState kept(dc);
    Mass* body = selected ? FindBody(list, selected) : nullptr;
    // Compared through the difference: pageBase + a page may be past the largest int.
    if (body && body->id >= pageBase && body->id - pageBase < DATA_LINES_PER_PAGE) {
        // A frame around the body's row of the data panel.
        body->PositionMassDataWrite();
        const int top = body->labelY - DATA_LABEL_MARK - 1;
        if (top + DATA_LINE_SPACING + 1 <= DataPanelBottom()) // a row the panel shows
            Rectangle(dc, static_cast<int>(hMargin) + 7, top, static_cast<int>(width) - 1,
                      top + DATA_LINE_SPACING + 1);
        DrawDataPageTitle(list, *body, frame);
    }
    if (conservationShown && readout.HasReference()) {
        char line[CONSERVATION_LINE_CHARS];
        const int n = FormatConservationLine(readout, line, sizeof line);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, forecolor);
        TextOutA(dc, 5, ConservationLineTop(), line, n);
    }
}
