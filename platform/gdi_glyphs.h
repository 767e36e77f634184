// Rendered glyphs of a font, kept so that text output needs no text layout per call.
#pragma once

#include <QFont>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/api_types.h"

namespace gdi {

// One Latin-1 character of a font: its advance and the pixels its glyph covers, as runs
// relative to the top-left corner of the character's cell.
struct Glyph {
    struct Run {
        int16_t dy, x0, x1; // pixels: row below the cell top, first and last column (inclusive)
    };
    bool ready = false;
    int advance = 0; // pixels
    std::vector<Run> runs;
};

class GlyphSet {
  public:
    explicit GlyphSet(const QFont& font);
    const Glyph& Of(unsigned char c);      // rendered on first use
    int Height() const { return height_; } // cell height: ascent plus descent, pixels
    int Ascent() const { return ascent_; }

  private:
    QFont font_;
    int height_ = 0;
    int ascent_ = 0;
    std::array<Glyph, 256> glyphs_;
};

// The glyphs of the font described by `logFont` (made from `font`), shared by every font of
// the same description: a font that is made and deleted per frame renders its glyphs once.
GlyphSet& GlyphsFor(const LOGFONTA& logFont, const QFont& font);

} // namespace gdi
