// Names beside the glyphs and the data page's title.
#include "view/body_names.h"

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

    // Writes text with its top left corner at (x, y), cut at `clip`.
    void Write(int x, int y, const std::string& text, const RECT& clip) const {
        ExtTextOutA(dc, x, y, ETO_CLIPPED, &clip, text.c_str(), static_cast<UINT>(text.size()),
                    nullptr);
    }
    // Height of a line of text in the font, px.
    int Height(const std::string& text) const {
        SIZE extent{};
        if (!GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent))
            return 0;
        return static_cast<int>(extent.cy);
    }

  private:
    HDC dc;
    HFONT font;
    HGDIOBJ previousFont;
    int mode;
    COLORREF colour;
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
                static_cast<LONG>(height)};
}

void DrawBodyNames(MassList& list, JexMemDC& frame) {
    const RECT scene = SceneArea();
    LabelText text(frame.hDC);
    for (Mass* m = list.head; m; m = m->next) {
        if (!ShownBody(*m) || m->name.empty() || TooFarOut(*m))
            continue;
        const GlyphPlace g = PlaceGlyph(*m);
        if (!g.drawn)
            continue;
        text.Write(g.x + g.half + NAME_GAP, g.y - text.Height(m->name) / 2, m->name, scene);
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
