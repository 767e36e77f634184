// Text of a font laid out as Qt lays it out, with each glyph rendered once and kept as pixel
// runs, so that text output stamps cached glyphs where Qt's own drawing puts them.
#include "platform/gdi/gdi_glyphs.h"
#include "platform/api_text.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>

namespace gdi {

GlyphSet::GlyphSet(const QFont& font, int scale) : font_(font), scale_(scale) {
    const QFontMetrics metrics(font_);
    height_ = metrics.height();
    ascent_ = metrics.ascent();
}

namespace {

// The line's advance: where text drawn after it would start, rounded up to whole pixels.
int WidthOf(const QTextLine& line, size_t length) {
    const qreal advance = line.cursorToX(static_cast<int>(std::min<size_t>(length, INT_MAX)));
    return static_cast<int>(std::clamp<qreal>(std::ceil(advance), 0, INT_MAX));
}

} // namespace

const TextRun& GlyphSet::Layout(std::string_view text) {
    if (auto it = runs_.find(text); it != runs_.end())
        return it->second;
    const bool kept = text.size() <= kMaxKeptText;
    if (kept && runs_.size() >= kMaxRuns)
        runs_.clear();
    TextRun run;
    QTextLayout layout(FromApiText(text.data(), static_cast<qsizetype>(text.size())), font_);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.setCacheEnabled(false);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (line.isValid() && (font_.underline() || font_.strikeOut())) {
        // Lines through or under the text are Qt's to draw: the text is kept drawn whole.
        run.width = WidthOf(line, static_cast<size_t>(layout.text().size()));
        run.whole = std::make_unique<Glyph>(RenderWhole(layout.text(), run.width));
        run.glyphs.push_back(TextRun::Placed{run.whole.get(), 0, 0});
    } else if (line.isValid()) {
        // Qt's raster engine draws a glyph that is not antialiased at the device pixel column
        // its position falls in; positions are relative to the line's baseline.
        const qreal baseline = line.ascent();
        for (const QGlyphRun& glyphRun : line.glyphRuns()) {
            const QRawFont raw = glyphRun.rawFont();
            const QList<quint32> indexes = glyphRun.glyphIndexes();
            const QList<QPointF> positions = glyphRun.positions();
            for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i)
                run.glyphs.push_back(TextRun::Placed{
                    &GlyphOf(raw, indexes[i]),
                    static_cast<int>(std::floor(positions[i].x() * scale_)),
                    static_cast<int>(std::lround((positions[i].y() - baseline) * scale_))});
        }
        run.width = WidthOf(line, static_cast<size_t>(layout.text().size()));
    }
    if (!kept) {
        long_ = std::move(run);
        return long_;
    }
    return runs_.emplace(std::string(text), std::move(run)).first->second;
}

const Glyph& GlyphSet::GlyphOf(const QRawFont& raw, quint32 index) {
    Face* face = nullptr;
    for (const auto& f : faces_)
        if (f->raw == raw)
            face = f.get();
    if (!face) {
        faces_.push_back(std::make_unique<Face>());
        face = faces_.back().get();
        face->raw = raw;
    }
    auto it = face->glyphs.find(index);
    if (it == face->glyphs.end())
        it = face->glyphs.emplace(index, Render(raw, index)).first;
    return it->second;
}

namespace {

// The pixels of `image` that are ink, as runs; image pixel (x, y) is at (x + left, y + top).
Glyph RunsOf(const QImage& image, int left, int top) {
    Glyph glyph;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width();) {
            if (qAlpha(row[x]) < 128) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < image.width() && qAlpha(row[x]) >= 128)
                ++x;
            glyph.runs.push_back(Glyph::Run{static_cast<int16_t>(y + top),
                                            static_cast<int16_t>(start + left),
                                            static_cast<int16_t>(x - 1 + left)});
        }
    }
    return glyph;
}

// A transparent image of width x height device pixels, drawn on in logical pixels of `scale`.
QImage Blank(int width, int height, int scale) {
    constexpr int kMaxSide = 8192; // pixels: fonts are at most 1000 pixels high
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return QImage();
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (!image.isNull()) {
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
    }
    return image;
}

void Prepare(QPainter& painter) {
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setPen(Qt::white);
}

} // namespace

Glyph GlyphSet::Render(const QRawFont& raw, quint32 index) const {
    // Drawn alone at a whole device pixel, with room around its outline for what hinting
    // moves, as Qt draws it within a text on a surface of the same scale; rows counted from
    // the cell's top, `ascent_` logical pixels above the baseline.
    const int margin = 2 * scale_; // device pixels: two logical pixels
    const QRectF bounds = raw.boundingRect(index);
    const int left = static_cast<int>(std::floor(bounds.left() * scale_)) - margin;
    const int top = static_cast<int>(std::floor(bounds.top() * scale_)) - margin;
    QImage image =
        Blank(static_cast<int>(std::ceil(bounds.right() * scale_)) + margin - left,
              static_cast<int>(std::ceil(bounds.bottom() * scale_)) + margin - top, scale_);
    if (image.isNull())
        return Glyph{};
    {
        QGlyphRun one;
        one.setRawFont(raw);
        one.setGlyphIndexes({index});
        one.setPositions({QPointF(0, 0)});
        QPainter painter(&image);
        Prepare(painter);
        painter.drawGlyphRun(QPointF(-left, -top) / scale_, one);
    }
    return RunsOf(image, left, top + ascent_ * scale_);
}

Glyph GlyphSet::RenderWhole(const QString& text, int width) const {
    // Room for overhangs (italics, accents) on every side.
    const int pad = std::max(2, font_.pixelSize()); // logical pixels
    QImage image = Blank((width + 2 * pad) * scale_, (height_ + 2 * pad) * scale_, scale_);
    if (image.isNull())
        return Glyph{};
    {
        QPainter painter(&image);
        Prepare(painter);
        painter.setFont(font_);
        painter.drawText(pad, pad + ascent_, text);
    }
    return RunsOf(image, -pad * scale_, -pad * scale_);
}

GlyphSet& GlyphsFor(const LOGFONTA& logFont, const QFont& font, int scale) {
    // Keyed by the description's bytes (the face name is NUL-padded when a font is made) and
    // the scale; the last set used is checked first, as text mostly comes in runs of one font.
    static std::map<std::string, std::unique_ptr<GlyphSet>> sets;
    static LOGFONTA lastFont{};
    static GlyphSet* last = nullptr;
    if (last && last->Scale() == scale && std::memcmp(&lastFont, &logFont, sizeof logFont) == 0)
        return *last;
    std::string key(reinterpret_cast<const char*>(&logFont), sizeof logFont);
    key.push_back(static_cast<char>(scale));
    auto it = sets.find(key);
    if (it == sets.end()) {
        // A program making fonts of ever new sizes must not grow this without end.
        constexpr size_t kMaxSets = 64;
        if (sets.size() >= kMaxSets) {
            sets.clear();
            last = nullptr;
        }
        it = sets.emplace(key, std::make_unique<GlyphSet>(font, scale)).first;
    }
    lastFont = logFont;
    last = it->second.get();
    return *last;
}

} // namespace gdi
