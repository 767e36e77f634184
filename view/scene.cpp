// Scene drawing of the body list: the camera requests, the depth order, the glyphs, the
// panels, axes, ticks and scale labels, the zoom ratio and the data lines of one frame.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "core/fast_pass.h"
#include "core/kind_table.h"
#include "core/mass.h"
#include "core/mass_list.h"
#include "core/system_state.h"
#include "core/units.h"
#include "core/vectors.h"
#include "framework/jex_memdc.h"
#include "platform/api.h"
#include "view/colours.h"
#include "view/geometry.h"
#include "view/glyphs.h"
#include "view/pens.h"
#include "view/point_cloud.h"
#include "view/projection.h"
#include "view/scene.h"

namespace {

constexpr int LABEL_CHARS = SCENE_LABEL_CHARS;
constexpr int LIST_ROOM = 1443; // order entries for the largest system: 1440 bodies, 2 lines, end

// Grown only when a list is longer than every list before it, so a frame allocates nothing.
template <typename T> T* Room(std::vector<T>& buffer, size_t entries) {
    if (buffer.size() < entries)
        buffer.resize(entries < LIST_ROOM ? LIST_ROOM : entries);
    return buffer.data();
}

std::vector<Mass*> orderBuffer;
std::vector<double> depthBuffer;
PointCloud pointCloud;      // the bodies of a large system
bool reportShowing = false; // the error report's box is open (ticks keep arriving under it)

// The step of a pan request: 1 when fine, ten axis steps when big, else one axis step.
int PanStep(const MassList& list, int axisStep) {
    if (list.fineStep)
        return 1;
    return list.bigStep ? 10 * axisStep : axisStep;
}

int DepthStep(const MassList& list) {
    return list.fineStep ? 1 : 2 * list.zStep;
}

// Carries out the first pending camera request and clears it; the others wait.
void TakeCameraRequest(MassList& list) {
    if (list.resetView) {
        list.resetView = false;
        zCount = UDCount = LRCount = 0.0f;
        list.scale = 1.0f;
        list.tilt = list.turn = 0.0;
    } else if (list.lrPlus) {
        list.lrPlus = false;
        LRCount += PanStep(list, list.hStep);
    } else if (list.lrMinus) {
        list.lrMinus = false;
        LRCount -= PanStep(list, list.hStep);
    } else if (list.udMinus) {
        list.udMinus = false;
        UDCount -= PanStep(list, list.vStep);
    } else if (list.udPlus) {
        list.udPlus = false;
        UDCount += PanStep(list, list.vStep);
    } else if (list.zPlus) {
        list.zPlus = false;
        zCount += DepthStep(list);
    } else if (list.zMinus) {
        list.zMinus = false;
        zCount -= DepthStep(list);
    } else if (list.tiltPlus) {
        list.tiltPlus = false;
        list.tilt += 1;
    } else if (list.tiltMinus) {
        list.tiltMinus = false;
        list.tilt -= 1;
    } else if (list.turnMinus) {
        list.turnMinus = false;
        list.turn -= 1;
    } else if (list.turnPlus) {
        list.turnPlus = false;
        list.turn += 1;
    }
}

void TakeScaleRequest(MassList& list) {
    if (list.doubleScale) {
        list.doubleScale = false;
        if (list.scale <= 32.0f)
            list.scale *= 2.0f;
    } else if (list.halveScale) {
        list.halveScale = false;
        if (list.scale >= 0.03125f)
            list.scale /= 2.0f;
    }
}

float ClampShift(double offset) {
    return static_cast<float>(offset < MIN_SHIFT ? MIN_SHIFT
                                                 : (offset > MAX_SHIFT ? MAX_SHIFT : offset));
}

// The mouse's requests: a zoom of this frame (the scale went from `scaleBefore` to the list's)
// moves the pan so that the frame point under the pointer shows the same model point (one at
// the camera's depth 0, whose perspective factor the depth offset alone sets), then the pan and
// the angles the drags added up to.
void TakePointerRequest(MassList& list, float scaleBefore) {
    PointerRequest& p = list.pointer;
    if (p.zoomAtPoint && list.scale != scaleBefore && list.scale > 0.0f) {
        const double m = 1.0 + (zCount / cv) * PerspectiveConstantsOf(KIND_STAR).depthCoefficient /
                                   static_cast<double>(zMargin);
        if (m > 0.0) {
            const double ratio = static_cast<double>(scaleBefore) / list.scale;
            const double a = (p.x - static_cast<double>(hCenter)) / m;
            const double b = (static_cast<double>(vCenter) - p.y) / m;
            LRCount = ClampShift(a - (a - LRCount) * ratio);
            UDCount = ClampShift(b - (b - UDCount) * ratio);
        }
    }
    LRCount = ClampShift(static_cast<double>(LRCount) + p.panX);
    UDCount = ClampShift(static_cast<double>(UDCount) + p.panY);
    list.turn += p.turn;
    list.tilt += p.tilt;
    p = PointerRequest{};
}

void SelectPanelObjects(HDC dc) {
    SelectObject(dc, pen[PANEL_PEN]);
    SelectObject(dc, brush[PANEL_BRUSH]);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, shade[PANEL_COLOUR]);
    SetTextColor(dc, shade[PANEL_COLOUR]);
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

void Label(HDC dc, unsigned x, unsigned y, const char* format, double value) {
    char text[LABEL_CHARS];
    const int n = std::snprintf(text, sizeof text, format, value);
    if (n > 0)
        TextOutA(dc, static_cast<int>(x), static_cast<int>(y), text,
                 n < LABEL_CHARS ? n : LABEL_CHARS - 1);
}

void DrawPanelsAndAxes(HDC dc) {
    Rectangle(dc, static_cast<int>(hMargin + 6), 0, static_cast<int>(width),
              static_cast<int>(height));
    Rectangle(dc, 0, static_cast<int>(vMargin + 6), static_cast<int>(hMargin + 6),
              static_cast<int>(vMargin + 23));
    SetBkColor(dc, backdrop);
    SetTextColor(dc, forecolor);

    // Frame of the scene area: its right edge, then its bottom edge.
    MoveToEx(dc, static_cast<int>(hMargin + 5), 0, nullptr);
    LineTo(dc, static_cast<int>(hMargin + 5), static_cast<int>(vMargin + 5));
    LineTo(dc, 0, static_cast<int>(vMargin + 5));

    const int cx = static_cast<int>(hMargin / 2);
    const int cy = static_cast<int>(vMargin / 2);
    const int right = static_cast<int>(hMargin);
    const int bottom = static_cast<int>(vMargin);
    for (int y = bottom; y > 0; y -= 6)
        Line(dc, cx, y, cx, y - 3);
    for (int x = right; x > 0; x -= 10)
        Line(dc, x, cy, x - 5, cy);

    // Ticks every 25 px outwards from the axes' crossing.
    for (int x = cx; x < right; x += 25)
        Line(dc, x, cy + 4, x, cy - 4);
    for (int x = cx - 25; x > 0; x -= 25)
        Line(dc, x, cy + 4, x, cy - 4);
    for (int y = cy; y < bottom; y += 25)
        Line(dc, cx + 4, y, cx - 4, y);
    for (int y = cy - 25; y > 0; y -= 25)
        Line(dc, cx + 4, y, cx - 4, y);
}

// Model coordinates (system units) at the centre and a quarter of the way to each side,
// the depth offset and the zoom ratio.
void DrawScaleLabels(HDC dc, const MassList& list) {
    SetBkColor(dc, backdrop);
    SetTextColor(dc, forecolor);
    SetBkMode(dc, TRANSPARENT);
    const float scale = list.scale;
    const unsigned vx = hCenter - 15 * hinc;
    Label(dc, vx, vMargin / 2 + 5, "<%3.3g su", scale * UDCount / cv);
    Label(dc, vx, vMargin / 4 - 5, "<%3.3g su", scale * (UDCount / cv + vCenter / (2 * cv)));
    Label(dc, vx, (3 * vMargin) / 4 - 5, "<%3.3g su", scale * (UDCount / cv - vCenter / (2 * cv)));
    Label(dc, hinc, vMargin - vinc, "zX%3.1g su", zCount / cv);

    SetBkMode(dc, OPAQUE);
    const unsigned hy = vMargin + 8;
    Label(dc, hMargin / 2 - 3, hy, "^%1.3g su", scale * (-LRCount / cv));
    Label(dc, hMargin / 4 - 3, hy, "^%1.3g su", scale * (-LRCount / cv - hCenter / (2 * cv)));
    Label(dc, (3 * hMargin) / 4 - 3, hy, "^%1.3g su", scale * (-LRCount / cv + hCenter / (2 * cv)));

    char text[LABEL_CHARS];
    const int n = ZoomRatioText(scale, text);
    TextOutA(dc, 5, static_cast<int>(vMargin + 8), text, n);
}

// On the desktop's layouts the two panels end three bars above the bottom. On a layout made
// for a window's client area both reach the frame's bottom, so no strip of the background
// shows below them whatever the client's height, and the one beside the data panel starts
// below the page's last line.
void DrawMessagePanels(HDC dc) {
    const int top = static_cast<int>(vMargin + 24);
    const int split = static_cast<int>(hMargin + hinc);
    if (!clientLayout) {
        const int bottom = static_cast<int>(height - 3 * barsHeight);
        Rectangle(dc, 0, top, split, bottom);
        Rectangle(dc, split, top, static_cast<int>(width), bottom);
        return;
    }
    const int bottom = static_cast<int>(height - barsHeight);
    Rectangle(dc, 0, top, split, bottom);
    const int right = DataPanelBottom();
    if (bottom - right > 1)
        Rectangle(dc, split, right, static_cast<int>(width), bottom);
}

void ShowErrorReport(const char* text) {
    if (reportShowing)
        return;
    reportShowing = true;
    try {
        MessageBoxA(nullptr, text, "Exception", MB_OK | MB_ICONERROR);
    } catch (...) {
        std::exit(1);
    }
    reportShowing = false;
}

} // namespace

HFONT MakeLabelFont() {
    HGDIOBJ stock = GetStockObject(ANSI_VAR_FONT);
    if (!stock)
        return nullptr;
    LOGFONTA description{};
    if (GetObjectA(stock, static_cast<int>(sizeof description), &description) !=
        static_cast<int>(sizeof description))
        return nullptr;
    if (description.lfHeight > 2)
        description.lfHeight -= 2;
    return CreateFontIndirectA(&description);
}

LabelMeasure::LabelMeasure() : dc(CreateCompatibleDC(nullptr)), font(MakeLabelFont()) {
    if (dc && font)
        previous = SelectObject(dc, font);
}

LabelMeasure::~LabelMeasure() {
    if (dc && previous)
        SelectObject(dc, previous);
    if (font)
        DeleteObject(font);
    if (dc)
        DeleteDC(dc);
}

int LabelMeasure::Width(const char* text) const {
    SIZE extent{};
    if (!dc || !text ||
        !GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &extent))
        return 0;
    return static_cast<int>(extent.cx);
}

namespace {

constexpr char BADGE_TEXT[] = "paused";
constexpr int BADGE_LENGTH = sizeof BADGE_TEXT - 1;
constexpr int BADGE_PAD = 3; // px between the text and the badge's border

} // namespace

RECT PausedBadgePlace() {
    const LabelMeasure measure;
    SIZE extent{};
    if (!measure.Dc() || !GetTextExtentPoint32A(measure.Dc(), BADGE_TEXT, BADGE_LENGTH, &extent))
        return RECT{};
    // Inside the scene's frame lines (at hMargin + 5 and vMargin + 5), clear of them.
    const LONG right = static_cast<LONG>(hMargin);
    const LONG bottom = static_cast<LONG>(vMargin);
    return RECT{right - extent.cx - 2 * BADGE_PAD, bottom - extent.cy - 2 * BADGE_PAD, right,
                bottom};
}

void DrawPausedBadge(HDC dc, int frameTop) {
    const RECT place = PausedBadgePlace();
    if (place.right <= place.left)
        return;
    const HFONT font = MakeLabelFont();
    const HGDIOBJ previousFont = font ? SelectObject(dc, font) : nullptr;
    const HGDIOBJ previousPen = SelectObject(dc, pen[PANEL_PEN]);
    const HGDIOBJ previousBrush = SelectObject(dc, brush[PANEL_BRUSH]);
    const int top = frameTop + static_cast<int>(place.top);
    Rectangle(dc, place.left, top, place.right, frameTop + static_cast<int>(place.bottom));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldText = SetTextColor(dc, forecolor);
    TextOutA(dc, place.left + BADGE_PAD, top + BADGE_PAD, BADGE_TEXT, BADGE_LENGTH);
    SetTextColor(dc, oldText);
    if (oldMode)
        SetBkMode(dc, oldMode);
    if (previousPen)
        SelectObject(dc, previousPen);
    if (previousBrush)
        SelectObject(dc, previousBrush);
    if (font) {
        if (previousFont)
            SelectObject(dc, previousFont);
        DeleteObject(font);
    }
}

bool TooFarOut(const Mass& m) {
    const double x = m.pos.fx * cv, y = m.pos.fy * cv, z = m.pos.fz * cv;
    return x > MAX_SHIFT || x < MIN_SHIFT || y > MAX_SHIFT || y < MIN_SHIFT || z > MAX_SHIFT ||
           z < MIN_SHIFT;
}

int ZoomRatioText(float scale, char (&text)[SCENE_LABEL_CHARS]) {
    // The scale stays a power of two in 1/64 .. 64, so both numbers are whole.
    const int magnified = scale < 1.0f ? TruncInt32(1.0f / scale) : 1;
    const int reduced = scale >= 1.0f ? TruncInt32(scale) : 1;
    const int n = std::snprintf(text, sizeof text, "<%2d :%2d>", magnified, reduced);
    return n < 0 ? 0 : (n < SCENE_LABEL_CHARS ? n : SCENE_LABEL_CHARS - 1);
}

void MassList::SortByZ(Mass** order) {
    order[count] = nullptr;
    if (count <= 0)
        return;
    int n = 0;
    int back = count - 1;
    for (Mass* m = head; m && n <= back; m = m->next) {
        if (m->IsTextLine()) {
            order[back--] = m;
            continue;
        }
        if (FindKind(m->kind) == nullptr) {
            errorFlag = true;
            std::snprintf(errorText, sizeof errorText, "Depth sort: body %ld has unknown kind %d",
                          static_cast<long>(m->id), m->kind);
        }
        order[n++] = m;
    }
    // A list shorter than its count leaves a gap, which the drawing skips.
    for (int i = n; i <= back; ++i)
        order[i] = nullptr;

    // Shell's method on decreasing model z; equal depths are never swapped. Each chain
    // step swaps only when the later depth is strictly greater, so after every insertion no
    // adjacent pair of a chain would swap: once a comparison does not swap, none further
    // down the chain would (NaN depths included), and the walk stops there. The depths are
    // read once into a side array.
    double* z = Room(depthBuffer, static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        z[i] = order[i]->pos.fz;
    for (int gap = n / 2; gap > 0; gap /= 2) {
        for (int k = gap; k < n; ++k) {
            for (int j = k - gap; j >= 0 && z[j + gap] > z[j]; j -= gap) {
                std::swap(z[j], z[j + gap]);
                std::swap(order[j], order[j + gap]);
            }
        }
    }
}

void MassList::DrawAll(JexMemDC& frame) {
    DrawAll(frame, nullptr);
}

void MassList::DrawAll(JexMemDC& frame, SceneLayers* layers) {
    const HDC dc = frame.hDC;
    const float scaleBefore = scale;
    TakeScaleRequest(*this);
    TakeCameraRequest(*this);
    TakePointerRequest(*this, scaleBefore);
    fineStep = false;
    bigStep = false;

    SelectObject(dc, pen[PANEL_PEN]);
    SelectObject(dc, brush[PANEL_BRUSH]);
    const int oldMode = GetBkMode(dc);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, shade[PANEL_COLOUR]);
    SetTextColor(dc, shade[PANEL_COLOUR]);

    // A large system is drawn as a point cloud, without the depth sort; its order holds the
    // objects with something to write: the text lines and the bodies of the data page.
    const bool cloud = DrawsPointCloud(*this);
    int entries = count > 0 ? count : 0;
    Mass** order = nullptr;
    if (cloud) {
        ThreadPool& pool = FastPassPool();
        pointCloud.Project(*this, pool);
        order = Room(orderBuffer, static_cast<size_t>(DATA_LINES_PER_PAGE) + 3);
        entries = 0;
        const int64_t first = pageBase;
        for (Mass* m = head; m && entries < DATA_LINES_PER_PAGE + 2; m = m->next)
            if (m->IsTextLine() || (m->id >= first && m->id < first + DATA_LINES_PER_PAGE))
                order[entries++] = m;
        order[entries] = nullptr;
    } else {
        order = Room(orderBuffer, static_cast<size_t>(entries) + 1);
        SortByZ(order);
    }

    if (errorFlag) {
        ShowErrorReport(errorText);
    } else {
        if (layers)
            layers->BehindGlyphs(*this, frame);
        if (cloud) {
            pointCloud.Lay(frame, FastPassPool());
        } else {
            for (int i = 0; i < entries; ++i) {
                Mass* m = order[i];
                if (m && !TooFarOut(*m))
                    m->Draw(frame);
            }
        }
        if (layers)
            layers->OverGlyphs(*this, frame);

        const HFONT labelFont = MakeLabelFont();
        const HGDIOBJ previousFont = labelFont ? SelectObject(dc, labelFont) : nullptr;

        SelectPanelObjects(dc);
        DrawPanelsAndAxes(dc);
        DrawScaleLabels(dc, *this);
        DrawMessagePanels(dc);

        SetBkColor(dc, backdrop);
        SetTextColor(dc, forecolor);
        for (int i = 0; i < entries; ++i) {
            if (Mass* m = order[i])
                m->DrawTextA(frame);
        }
        if (layers)
            layers->OverDataLines(*this, frame);

        if (labelFont) {
            if (previousFont)
                SelectObject(dc, previousFont);
            DeleteObject(labelFont);
        }
    }
    if (oldMode)
        SetBkMode(dc, oldMode);
}
