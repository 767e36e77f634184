// Glyph outlines placed by the font's own advances, filled by Qt's anti-aliasing rasteriser
// into a coverage mask that the canvas then blends in linear light.
#include "outline_text.h"

#include <QPainter>

// Glyph outlines are strung along a pen into one path, and a path is turned into pixels through a
// canvas-sized 8-bit mask whose values weigh the colour. The two steps share no state, so a caller
// can move the path in between or paint it several times with different spreads.
QPainterPath TextOutline(const QRawFont& font, const QString& text, float tracking) {
    QPainterPath path;
    if (!font.isValid())
        return path;
    const QList<quint32> glyphs = font.glyphIndexesForString(text);
    const QList<QPointF> advances =
        font.advancesForGlyphIndexes(glyphs, QRawFont::SeparateAdvances | QRawFont::KernedAdvances);
    QPointF pen(0, 0);
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        path.addPath(font.pathForGlyph(glyphs[i]).translated(pen));
        // The last glyph's tracking moves only the pen, so three glyphs with tracking 10 widen the
        // ink by 20.
        pen += advances[i] + QPointF(tracking, 0);
    }
    return path;
}

void PaintOutline(Canvas& c, const QPainterPath& outline, float spread, Rgb colour, float alpha,
                  bool additive) {
    QImage mask(c.Width(), c.Height(), QImage::Format_Grayscale8);
    mask.fill(0);
    {
        // The block ends the painter before the mask's rows are read.
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(outline, Qt::white);
        // The pen straddles the outline, so only half its width falls outside: a width of 6 grows
        // the shape by 3.
        if (spread > 0)
            painter.strokePath(
                outline, QPen(Qt::white, 2 * spread, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    for (int y = 0; y < c.Height(); ++y) {
        const uchar* row = mask.constScanLine(y);
        for (int x = 0; x < c.Width(); ++x) {
            if (!row[x])
                continue;
            const float cover = row[x] / 255.0f * alpha;
            if (additive)
                c.Add(x, y, colour * cover);
            else
                c.Blend(x, y, colour, cover);
        }
    }
}
