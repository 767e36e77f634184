// Text on the canvas from the outlines of a font file: the same pixels wherever that file
// is, whatever other fonts are installed and however fontconfig is set up.
#pragma once

#include <QPainterPath>
#include <QRawFont>
#include <QString>

#include "canvas.h"

// The outline of `text` in `font` (read from its file, unhinted), its baseline starting at
// the origin; `tracking` pixels are added after each character. Empty for an invalid font.
QPainterPath TextOutline(const QRawFont& font, const QString& text, float tracking = 0);

// Fills `outline` on the canvas, anti-aliased and grown by `spread` pixels all around with
// round corners (0: as it is), blending `colour` with weight `alpha` or adding it as light.
void PaintOutline(Canvas& c, const QPainterPath& outline, float spread, Rgb colour, float alpha = 1,
                  bool additive = false);
