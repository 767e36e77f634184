// Text of a font laid out as Qt lays it out, with each glyph rendered once and kept as pixel
// runs, so that text output stamps cached glyphs where Qt's own drawing puts them.
#pragma once

#include <QFont>
#include <QRawFont>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/api_types.h"

namespace gdi {

// The pixels one glyph covers, as runs relative to its pen position on the cell's top edge
// (the baseline is the font's ascent below it). There is no antialiasing: a pixel is ink or not.
// Pixels are device pixels of the glyph set's scale.
struct Glyph {
    struct Run {
        int16_t dy, x0, x1; // pixels: row below the cell top, first and last column (inclusive)
    };
    std::vector<Run> runs;
};

// A text laid out: each glyph at the pixel offset from the text's origin where Qt's drawing of
// the same text in the same font puts it (kerning and hinting as Qt applies them). The layout
// is the font's in logical pixels at every scale, as Qt lays out text on a surface of any
// device pixel ratio; only the glyphs' pixels are finer.
struct TextRun {
    struct Placed {
        const Glyph* glyph;
        int x, y; // device pixels from the text's origin
    };
    std::vector<Placed> glyphs;
    int width = 0;                // logical pixels: the text's advance, rounded up
    std::unique_ptr<Glyph> whole; // the text drawn whole, when the font draws lines with it
};

class GlyphSet {
  public:
    // Glyphs drawn at `scale` device pixels per logical pixel.
    explicit GlyphSet(const QFont& font, int scale = 1);
    // The text (Latin-1 bytes) as Qt lays it out, made on first use and kept; valid until the
    // next call.
    const TextRun& Layout(std::string_view text);
    int Height() const { return height_; } // cell height: ascent plus descent, logical pixels
    int Ascent() const { return ascent_; } // logical pixels
    int Scale() const { return scale_; }

  private:
    // Texts kept at most; past it the whole cache starts again (text that changes every frame
    // must not grow it without end).
    static constexpr size_t kMaxRuns = 2048;
    // Longer texts are laid out each time and not kept.
    static constexpr size_t kMaxKeptText = 512; // bytes

    struct Face {
        QRawFont raw;
        std::unordered_map<quint32, Glyph> glyphs; // nodes: references stay valid on insertion
    };
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    const Glyph& GlyphOf(const QRawFont& raw, quint32 index);
    Glyph Render(const QRawFont& raw, quint32 index) const;
    Glyph RenderWhole(const QString& text, int width) const;

    QFont font_;
    int scale_ = 1;
    int height_ = 0;
    int ascent_ = 0;
    std::vector<std::unique_ptr<Face>> faces_; // the font and any fallback Qt's layout used
    std::unordered_map<std::string, TextRun, Hash, std::equal_to<>> runs_;
    TextRun long_; // the last text too long to keep
};

// The glyphs of the font described by `logFont` (made from `font`) at `scale`, shared by every
// font of the same description: a font that is made and deleted per frame lays out and
// renders once.
GlyphSet& GlyphsFor(const LOGFONTA& logFont, const QFont& font, int scale = 1);

} // namespace gdi
