// Where a template dialog and its controls go in pixels: dialog units from the dialog font,
// widened where a control's text would not fit its box, and a dialog no smaller than what
// its controls reach.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <vector>

#include "platform/resources.h"

// Pixels per dialog unit.
struct DialogUnits {
    double x = 1.5;        // pixels per horizontal unit: a quarter of the average character
    double y = 13.0 / 8.0; // pixels per vertical unit: an eighth of the font's height
    int X(int units) const;
    int Y(int units) const;
};

// The units of a font alone: the average width of its letters and its height.
DialogUnits UnitsOf(const QFont& font);

// The width a control's box needs for its text to show whole: the text in the control's
// font plus what its kind draws beside the text (an option's mark, a button's frame, a
// group's frame corners). 0 for edits, whose texts scroll.
int TextBoxWidth(const QWidget* control);

struct DialogLayout {
    DialogUnits units;
    QPoint origin;            // the template's position, pixels
    QSize size;               // the client area, pixels
    std::vector<QRect> boxes; // one per template control, in template order
};

// `controls` are the template's controls in order, made in the dialog font.
DialogLayout LayOutDialog(const DialogTemplateData& templ, const QFont& font,
                          const std::vector<QWidget*>& controls);
