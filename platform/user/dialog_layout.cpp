// Where a template dialog and its controls go in pixels: dialog units from the dialog font,
// widened where a control's text would not fit its box, and a dialog no smaller than what
// its controls reach.
#include "platform/user/dialog_layout.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/user/dialog_widgets.h"

namespace {

// A button's text as shown: "&" marks the access letter, "&&" is a literal "&".
QString Shown(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

// What a button's style draws beside its text, from the rectangle it leaves the text.
int ButtonRoom(const QAbstractButton* button, QStyle::SubElement contents) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.rect = QRect(0, 0, 1000, std::max(1, button->height()));
    if (auto* push = qobject_cast<const QPushButton*>(button); push && push->isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    const QRect inside = button->style()->subElementRect(contents, &option, button);
    return option.rect.width() - inside.width();
}

} // namespace

int DialogUnits::X(int units) const {
    return static_cast<int>(std::clamp(std::lround(units * x), long{INT_MIN}, long{INT_MAX}));
}

int DialogUnits::Y(int units) const {
    return static_cast<int>(std::clamp(std::lround(units * y), long{INT_MIN}, long{INT_MAX}));
}

DialogUnits UnitsOf(const QFont& font) {
    // The average character is taken over the letters, rounded to whole pixels.
    const QFontMetrics m(font);
    const int letters =
        m.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    DialogUnits u;
    u.x = std::max(1, (letters / 26 + 1) / 2) / 4.0;
    u.y = std::max(1, m.height()) / 8.0;
    return u;
}

int TextBoxWidth(const QWidget* control) {
    const QFontMetrics m(control->font());
    if (auto* group = dynamic_cast<const GroupFrame*>(control))
        return group->TitleBoxWidth();
    if (auto* label = qobject_cast<const QLabel*>(control))
        return m.horizontalAdvance(label->text()) + 2 * label->margin();
    if (auto* radio = qobject_cast<const QRadioButton*>(control))
        return m.horizontalAdvance(Shown(radio->text())) +
               ButtonRoom(radio, QStyle::SE_RadioButtonContents);
    if (auto* box = qobject_cast<const QCheckBox*>(control))
        return m.horizontalAdvance(Shown(box->text())) +
               ButtonRoom(box, QStyle::SE_CheckBoxContents);
    if (auto* button = qobject_cast<const QPushButton*>(control))
        return m.horizontalAdvance(Shown(button->text())) +
               ButtonRoom(button, QStyle::SE_PushButtonContents);
    return 0;
}

DialogLayout LayOutDialog(const DialogTemplateData& templ, const QFont& font,
                          const std::vector<QWidget*>& controls) {
    DialogLayout layout;
    layout.units = UnitsOf(font);
    // A text wider than its box in the font's own units widens the unit until it fits; one
    // pixel more than the exact ratio keeps rounding of both edges from taking it back.
    // A template whose boxes are far too small for their texts keeps a sane size instead.
    const double widest = 2 * layout.units.x;
    for (size_t i = 0; i < templ.controls.size() && i < controls.size(); ++i) {
        const DialogControlData& c = templ.controls[i];
        const int needed = controls[i] ? TextBoxWidth(controls[i]) : 0;
        if (needed > 0 && c.cx > 0)
            layout.units.x = std::max(layout.units.x, std::min(widest, (needed + 1.0) / c.cx));
    }
    const DialogUnits& u = layout.units;
    // The dialog reaches at least as far as its controls, with the margin of the closest one
    // to its left (or top) edge on the far side too.
    int reachX = templ.cx, reachY = templ.cy;
    int marginX = INT_MAX, marginY = INT_MAX;
    for (const DialogControlData& c : templ.controls) {
        reachX = std::max<int>(reachX, std::min<long>(INT_MAX, long{c.x} + c.cx));
        reachY = std::max<int>(reachY, std::min<long>(INT_MAX, long{c.y} + c.cy));
        marginX = std::min(marginX, std::max(0, c.x));
        marginY = std::min(marginY, std::max(0, c.y));
    }
    if (templ.controls.empty())
        marginX = marginY = 0;
    const bool wider = reachX > templ.cx, higher = reachY > templ.cy;
    const int cx = wider ? reachX + std::min(marginX, INT_MAX - reachX) : templ.cx;
    const int cy = higher ? reachY + std::min(marginY, INT_MAX - reachY) : templ.cy;
    constexpr int kMaxSide = 16384; // pixels
    layout.size = QSize(std::clamp(u.X(cx), 1, kMaxSide), std::clamp(u.Y(cy), 1, kMaxSide));
    layout.origin = QPoint(u.X(templ.x), u.Y(templ.y));
    for (const DialogControlData& c : templ.controls) {
        // Both edges from the unit grid, so that controls that meet in units meet in pixels.
        const int left = u.X(c.x), top = u.Y(c.y);
        const int right = u.X(static_cast<int>(std::min<long>(INT_MAX, long{c.x} + c.cx)));
        const int bottom = u.Y(static_cast<int>(std::min<long>(INT_MAX, long{c.y} + c.cy)));
        layout.boxes.emplace_back(left, top, std::clamp(right - left, 1, kMaxSide),
                                  std::clamp(bottom - top, 1, kMaxSide));
    }
    return layout;
}
