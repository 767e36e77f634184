// Rendered glyphs of a font, kept so that text output needs no text layout per call.
#include "platform/gdi_glyphs.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace gdi {

GlyphSet::GlyphSet(const QFont& font) : font_(font) {
    const QFontMetrics metrics(font_);
    height_ = metrics.height();
    ascent_ = metrics.ascent();
}

const Glyph& GlyphSet::Of(unsigned char c) {
    Glyph& glyph = glyphs_[c];
    if (glyph.ready)
        return glyph;
    glyph.ready = true;
    const QChar ch(static_cast<char16_t>(c));
    const QFontMetrics metrics(font_);
    glyph.advance = metrics.horizontalAdvance(ch);
    // Rendered with room around the cell for overhangs (italics, accents), then kept as runs
    // of covered pixels; there is no antialiasing, so a pixel is either ink or not.
    const int pad = std::max(2, font_.pixelSize());
    QImage image(glyph.advance + 2 * pad, height_ + 2 * pad, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return glyph;
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font_);
        painter.setPen(Qt::white);
        painter.drawText(pad, pad + ascent_, QString(ch));
    }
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
            glyph.runs.push_back(Glyph::Run{static_cast<int16_t>(y - pad),
                                            static_cast<int16_t>(start - pad),
                                            static_cast<int16_t>(x - 1 - pad)});
        }
    }
    return glyph;
}

GlyphSet& GlyphsFor(const LOGFONTA& logFont, const QFont& font) {
    // Keyed by the description's bytes (the face name is NUL-padded when a font is made); the
    // last set used is checked first, as text mostly comes in runs of one font.
    static std::map<std::string, std::unique_ptr<GlyphSet>> sets;
    static LOGFONTA lastFont{};
    static GlyphSet* last = nullptr;
    if (last && std::memcmp(&lastFont, &logFont, sizeof logFont) == 0)
        return *last;
    const std::string key(reinterpret_cast<const char*>(&logFont), sizeof logFont);
    auto it = sets.find(key);
    if (it == sets.end()) {
        // A program making fonts of ever new sizes must not grow this without end.
        constexpr size_t kMaxSets = 64;
        if (sets.size() >= kMaxSets)
            sets.clear();
        it = sets.emplace(key, std::make_unique<GlyphSet>(font)).first;
    }
    lastFont = logFont;
    last = it->second.get();
    return *last;
}

} // namespace gdi
