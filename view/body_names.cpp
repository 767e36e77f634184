// Names beside the glyphs and the data page's title.
#include "view/body_names.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "core/mass.h"
#include "core/mass_list.h"
#include "core/system_state.h"
#include "framework/jex_memdc.h"
#include "platform/api.h"
#include "view/colours.h"
#include "view/geometry.h"
#include "view/glyphs.h"
#include "view/scene.h"

namespace {

// The label font selected into a DC, the foreground colour on a transparent background, and
// all of it put back at the end.
class LabelText {
  public:
    explicit LabelText(HDC d)
        : dc(d), font(MakeLabelFont()), previousFont(font ? SelectObject(d, font) : nullptr),
          mode(SetBkMode(d, TRANSPARENT)), colour(SetTextColor(d, forecolor)) {}
    ~LabelText() {
        SetTextColor(dc, colour);
        if (mode)
            SetBkMode(dc, mode);
        if (previousFont)
            SelectObject(dc, previousFont);
        if (font)
            DeleteObject(font);
    }
    LabelText(const LabelText&) = delete;
    LabelText& operator=(const LabelText&) = delete;

    // The extent of text in the font, px; 0 x 0 when it cannot be measured.
    SIZE Extent(const std::string& text) const {
        SIZE extent{};
        if (!GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent))
            return SIZE{};
        return extent;
    }
    // Writes text with its top left corner at (x, y), cut at `clip`.
    void Write(int x, int y, const std::string& text, const RECT& clip) const {
        ExtTextOutA(dc, x, y, ETO_CLIPPED, &clip, text.c_str(), static_cast<UINT>(text.size()),
                    nullptr);
    }

  private:
    HDC dc;
    HFONT font;
    HGDIOBJ previousFont;
    int mode;
    COLORREF colour;
};

// The rectangles of the names drawn so far, found by the cells of a coarse grid they cover, so
// that a name is checked against its neighbours only, however many bodies are named.
class DrawnNames {
  public:
    // True when r overlaps no rectangle taken before; then r is taken too.
    bool Take(const RECT& r) {
        for (long cx = Cell(r.left); cx <= Cell(r.right - 1); ++cx)
            for (long cy = Cell(r.top); cy <= Cell(r.bottom - 1); ++cy) {
                const auto found = cells.find(Key(cx, cy));
                if (found == cells.end())
                    continue;
                for (size_t k : found->second)
                    if (Overlap(r, taken[k]))
                        return false;
            }
        for (long cx = Cell(r.left); cx <= Cell(r.right - 1); ++cx)
            for (long cy = Cell(r.top); cy <= Cell(r.bottom - 1); ++cy)
                cells[Key(cx, cy)].push_back(taken.size());
        taken.push_back(r);
        return true;
    }

  private:
    static constexpr long CELL = 64; // px
    static long Cell(long px) { return px >= 0 ? px / CELL : -((CELL - 1 - px) / CELL); }
    static long long Key(long cx, long cy) {
        return (static_cast<long long>(cx) << 32) ^ (cy & 0xffffffffLL);
    }
    static bool Overlap(const RECT& a, const RECT& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    }
    std::vector<RECT> taken;
    std::unordered_map<long long, std::vector<size_t>> cells;
};

bool ShownBody(const Mass& m) {
    return !m.IsTextLine() && !m.condemned;
}

// Compared through the difference: pageBase + a page may be past the largest int.
bool OnPageShown(const Mass& m) {
    return m.id >= pageBase && m.id - pageBase < DATA_LINES_PER_PAGE;
}

} // namespace

RECT SceneArea() {
    return RECT{0, 0, static_cast<LONG>(hMargin + 5), static_cast<LONG>(vMargin + 5)};
}

RECT DataPanelArea() {
    return RECT{static_cast<LONG>(hMargin + 7), 0, static_cast<LONG>(width) - 1,
                static_cast<LONG>(DataPanelBottom())};
}

void DrawBodyNames(MassList& list, JexMemDC& frame) {
    struct Named {
        Mass* body;
        GlyphPlace glyph;
    };
    std::vector<Named> named;
    for (Mass* m = list.head; m; m = m->next) {
        if (!ShownBody(*m) || m->name.empty() || TooFarOut(*m))
            continue;
        const GlyphPlace g = PlaceGlyph(*m);
        if (g.drawn)
            named.push_back({m, g});
    }
    // The heaviest first; of equal masses, the list's order.
    std::stable_sort(named.begin(), named.end(),
                     [](const Named& a, const Named& b) { return a.body->mass > b.body->mass; });
    const RECT scene = SceneArea();
    LabelText text(frame.hDC);
    DrawnNames drawn;
    for (const Named& n : named) {
        const SIZE extent = text.Extent(n.body->name);
        const int x = n.glyph.x + n.glyph.half + NAME_GAP;
        const int y = n.glyph.y - static_cast<int>(extent.cy) / 2;
        const RECT place{x, y, x + static_cast<LONG>(extent.cx), y + static_cast<LONG>(extent.cy)};
        if (drawn.Take(place))
            text.Write(x, y, n.body->name, scene);
    }
}

int DataPageTitleTop(MassList& list) {
    // The lowest line of the page: row id % 48, the page's last id (row 0) at the bottom.
    int bottom = 0;
    for (Mass* m = list.head; m; m = m->next) {
        if (!ShownBody(*m) || !OnPageShown(*m))
            continue;
        m->PositionMassDataWrite();
        const int lineBottom = m->labelY - DATA_LABEL_MARK + DATA_LINE_SPACING;
        if (lineBottom > bottom)
            bottom = lineBottom;
    }
    return bottom + DATA_LINE_SPACING / 2;
}

void DrawDataPageTitle(MassList& list, const Mass& body, JexMemDC& frame) {
    if (body.name.empty() || !OnPageShown(body))
        return;
    const int top = DataPageTitleTop(list);
    LabelText text(frame.hDC);
    text.Write(static_cast<int>(hMargin + 2 * hinc) - DATA_LABEL_MARK, top, body.name,
               DataPanelArea());
}
