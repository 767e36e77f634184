// Glyphs, data lines, mass and speed texts and row placement of the bodies, and the text
// of the text lines, installed into core's drawing seam.
#include "view/glyphs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/kind_table.h"
#include "core/mass_list.h"
#include "core/mass_view.h"
#include "core/system_state.h"
#include "core/units.h"
#include "core/vectors.h"
#include "framework/jex_memdc.h"
#include "platform/api.h"
#include "view/colours.h"
#include "view/geometry.h"
#include "view/pens.h"
#include "view/projection.h"

namespace {

// One hundredth of LIGHT_SPEED, the speed from which WriteSpeedText changes from km/s to fractions
// of c.
constexpr double ONE_PERCENT_OF_LIGHT = 2997.92458; // km/s
constexpr double LIGHT_SPEED = 299792.458;          // km/s

// The pen and brush a drawing replaced, put back when it is done.
struct KeptObjects {
    HGDIOBJ pen = nullptr;
    HGDIOBJ brush = nullptr;
};

// The pens and brushes come from tables shared by the view, so they are only selected here and not
// owned. `colour` must be a valid table index, which callers get from ColourIndex.
KeptObjects SelectBodyObjects(HDC dc, int colour) {
    KeptObjects kept;
    kept.pen = SelectObject(dc, pen[colour]);
    kept.brush = SelectObject(dc, brush[colour]);
    return kept;
}

// Pen and brush return to what was selected before, but the two text colours are reset to the
// view's defaults, not to earlier values. A null handle means there is nothing to put back.
void RestoreObjects(HDC dc, const KeptObjects& kept) {
    if (kept.pen)
        SelectObject(dc, kept.pen);
    if (kept.brush)
        SelectObject(dc, kept.brush);
    SetBkColor(dc, backdrop);
    SetTextColor(dc, forecolor);
}

// Decides whether and where a body shows, without drawing. Each failed test returns the place with
// `drawn` not set. The call to Perspective can change the body, hence the non-const reference.
GlyphPlace PlaceWithRule(const GlyphShape& rule, Mass& body) {
    GlyphPlace place;
    const double scale = body.owner ? body.owner->scale : 1.0;
    body.Perspective(&body);

    // Truncation comes before the integer division: a drawSize of 17.9 with a divisor of 2 gives
    // 8.
    int r = TruncInt32(body.drawSize) / rule.radiusDivisor;
    if (body.minDrawSize > static_cast<double>(r)) {
        if (!rule.raisedToMinimum)
            return place;
        r = TruncInt32(body.minDrawSize);
    }
    // Tested after the raise to the minimum, so a raised radius is also dropped if it exceeds the
    // maximum.
    if (static_cast<double>(r) > body.maxDrawSize)
        return place;

    // The signed 64-bit coordinates matter below: compared directly with the unsigned margins, a
    // small negative value could turn into a huge one. With hMargin at 900, px may run from -100
    // to 900 + r.
    const int64_t px = ScreenX(body.viewPos.fx);
    const int64_t py = ScreenY(body.viewPos.fy);
    const int64_t pz = ScreenDepth(body.viewPos.fz);

    // A centre a little left of or above the scene area still shows, cut by the bitmap edge.
    if (px < -static_cast<int64_t>(hMargin / 9) || px > static_cast<int64_t>(hMargin) + r)
        return place;
    if (py < -static_cast<int64_t>(vMargin / 6) || py > static_cast<int64_t>(vMargin) + r)
        return place;
    // The depth limit shrinks as the scale grows: with zMargin at 900 it is 225 + zCount at scale
    // 1 and 112.5 + zCount at scale 2.
    if (static_cast<double>(pz) > zMargin / (4.0 * scale) + zCount)
        return place;
    place.drawn = true;
    place.x = static_cast<int>(px);
    place.y = static_cast<int>(py);
    // Multiplying first keeps the fraction: 3 * 5 / 2 gives 7, where 3 / 2 * 5 would give 5.
    place.half = rule.halfNum * r / rule.halfDen;
    return place;
}

void DrawGlyph(const GlyphShape& rule, Mass& body, JexMemDC& frame) {
    const GlyphPlace place = PlaceWithRule(rule, body);
    if (!place.drawn)
        return;
    const HDC dc = frame.hDC;
    const int colour = ColourIndex(body.id);
    const KeptObjects kept = SelectBodyObjects(dc, colour);
    SetBkColor(dc, shade[colour]);
    SetTextColor(dc, forecolor);
    const int h = place.half;
    Ellipse(dc, place.x - h, place.y - h, place.x + h, place.y + h);
    RestoreObjects(dc, kept);
}

void DrawDataLine(const GlyphShape& rule, Mass& body, JexMemDC& frame) {
    const int64_t first = pageBase;
    if (body.id < first || body.id >= first + DATA_LINES_PER_PAGE)
        return;

    const HDC dc = frame.hDC;
    const int colour = ColourIndex(body.id);
    const KeptObjects kept = SelectBodyObjects(dc, colour);
    body.PositionMassDataWrite();
    body.labelMark = DATA_LABEL_MARK;
    body.Velocity(&body);

    char line[DATA_LINE_CHARS];
    const int length = FormatDataLine(body, line);
    SetTextColor(dc, forecolor);
    SetBkColor(dc, backdrop);
    // Inside the data panel's borders: a window too small for the page or the line cuts it
    // there instead of writing over the panel below or beside it.
    const RECT panel{static_cast<LONG>(hMargin + 7), 0, static_cast<LONG>(width) - 1,
                     static_cast<LONG>(DataPanelBottom())};
    ExtTextOutA(dc, body.labelX - body.labelMark, body.labelY - body.labelMark, ETO_CLIPPED, &panel,
                line, static_cast<UINT>(length), nullptr);

    // The marker covers the line's leading blank and shows the body's colour.
    const int a = rule.markNum * body.labelMark / rule.markDen;
    if (body.labelY + a <= panel.bottom)
        Ellipse(dc, body.labelX - a, body.labelY - a, body.labelX + a, body.labelY + a);
    RestoreObjects(dc, kept);
}

// The seam's entries of one kind: the class decides the rule, whatever the caller.
template <int Kind> void KindGlyph(Mass& body, JexMemDC& frame) {
    DrawGlyph(BODY_KINDS[Kind].glyph, body, frame);
}
template <int Kind> void KindDataLine(Mass& body, JexMemDC& frame) {
    DrawDataLine(BODY_KINDS[Kind].glyph, body, frame);
}

} // namespace

// Applies the same rule as drawing, so the result agrees with what DrawGlyph would paint. An
// unknown kind yields a default place.
GlyphPlace PlaceGlyph(Mass& body) {
    const BodyKind* kind = FindKind(body.kind);
    return kind ? PlaceWithRule(kind->glyph, body) : GlyphPlace{};
}

void DrawBodyGlyph(Mass& body, JexMemDC& frame) {
    if (const BodyKind* kind = FindKind(body.kind))
        DrawGlyph(kind->glyph, body, frame);
}

void DrawBodyDataLine(Mass& body, JexMemDC& frame) {
    if (const BodyKind* kind = FindKind(body.kind))
        DrawDataLine(kind->glyph, body, frame);
}

namespace {

int FormatDataLineText(unsigned id, const char* speedText, double x, double y, double z,
                       char (&line)[DATA_LINE_CHARS]) {
    const int n =
        std::snprintf(line, sizeof line, " %6u- %25s %9.3f, %9.3f, %9.3f", id, speedText, x, y, z);
    if (n < 0) {
        line[0] = '\0';
        return 0;
    }
    return n < DATA_LINE_CHARS ? n : DATA_LINE_CHARS - 1;
}

} // namespace

int FormatDataLine(const Mass& body, char (&line)[DATA_LINE_CHARS]) {
    return FormatDataLineText(static_cast<unsigned>(body.id), body.speedText, body.pos.fx,
                              body.pos.fy, body.pos.fz, line);
}

int DataPanelBottom() {
    const int top = static_cast<int>(vMargin) + 24;
    const int frameBottom = static_cast<int>(height) - static_cast<int>(barsHeight);
    return std::max(top, std::min(DATA_PAGE_BOTTOM + 1, frameBottom));
}

unsigned DataPanelRoom(HDC dc, unsigned hInc) {
    // A three-digit id, a mass and a speed of four significant digits, and coordinates of
    // three integer digits with their signs.
    char line[DATA_LINE_CHARS];
    const int n =
        FormatDataLineText(888, "5.4e+24kg 8.099km/s", -888.888, -888.888, -888.888, line);
    SIZE extent{};
    if (!GetTextExtentPoint32A(dc, line, n, &extent))
        extent.cx = 0;
    // The text starts at labelX - DATA_LABEL_MARK = hMargin + 2 * hinc - DATA_LABEL_MARK; a
    // pixel of margin and the border column follow it.
    const long start = 2 * static_cast<long>(hInc) - DATA_LABEL_MARK;
    return static_cast<unsigned>(std::max(0L, start + static_cast<long>(extent.cx) + 2));
}

void DrawMessageText(Message& line, JexMemDC& frame) {
    const HDC dc = frame.hDC;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    SetBkColor(dc, line.bkColor);
    SetTextColor(dc, line.textColor);
    // strnlen stops at textSize, so text that fills its buffer without a terminator is not read
    // past the end.
    if (line.text)
        TextOutA(dc, line.pos.x, line.pos.y, line.text,
                 static_cast<int>(strnlen(line.text, static_cast<size_t>(line.textSize))));
    if (oldMode)
        SetBkMode(dc, oldMode);
}

void WriteSpeedText(Mass& subject) {
    const double vx = subject.vel.fx * cnvs;
    const double vy = subject.vel.fy * cnvs;
    const double vz = subject.vel.fz * cnvs;
    const double speed = std::sqrt(vx * vx + vy * vy + vz * vz); // km/s
    const double kg = subject.mass * cnvmass;
    char* out = subject.speedText;
    const size_t room = sizeof subject.speedText;
    // Both limits are strict; a NaN speed falls through to the last form.
    if (speed < 1.0)
        std::snprintf(out, room, "%5.1ekg %8.4gm/s", kg, speed * 1000.0);
    else if (speed < ONE_PERCENT_OF_LIGHT)
        std::snprintf(out, room, "%5.1ekg %8.4gkm/s", kg, speed);
    else
        std::snprintf(out, room, "%5.1ekg %-8.4gc", kg, speed / LIGHT_SPEED);
}

// The remainder of the identifier picks the row. Remainder 1 gets the top line and remainder 0 the
// bottom one, while a negative identifier with a remainder stays at (0, 0).
void PlaceDataLine(Mass& body) {
    body.labelX = 0;
    body.labelY = 0;
    body.labelMark = 2;
    const int row = body.id % DATA_LINES_PER_PAGE;
    if (row < 0)
        return;
    // Uses the mark of 2 set above: with hMargin at 900 and hinc at 8, the line starts at 916.
    body.labelX = static_cast<int>(hMargin + static_cast<unsigned>(body.labelMark) * hinc);
    body.labelY =
        row == 0 ? DATA_LINE_SPACING * DATA_LINES_PER_PAGE - 7 : DATA_LINE_SPACING * row - 7;
}

void InstallMassPainters() {
    // Value-initialised, so a slot not assigned below is null instead of indeterminate.
    MassView v{};
    v.star = {&KindGlyph<KIND_STAR>, &KindDataLine<KIND_STAR>};
    v.planet = {&KindGlyph<KIND_PLANET>, &KindDataLine<KIND_PLANET>};
    v.satellite = {&KindGlyph<KIND_SATELLITE>, &KindDataLine<KIND_SATELLITE>};
    v.debris = {&KindGlyph<KIND_DEBRIS>, &KindDataLine<KIND_DEBRIS>};
    v.messageText = &DrawMessageText;
    v.velocity = &WriteSpeedText;
    v.positionMassDataWrite = &PlaceDataLine;
    SetMassView(v);
}
