// Glyphs as polylines in a box whose capital height is 1, baseline at 0, y upwards.
#include "stroke_font.h"

#include <cmath>
#include <map>

namespace {

using Line = std::vector<Pt>;

// Coordinates are in capital heights. `width` is how far the pen moves on, without the spacing
// TextStrokes adds; it may be 0, as for 'I', and `lines` may be empty, as for the space.
struct Glyph {
    float width;
    std::vector<Line> lines;
};

// An arc of the ellipse (cx, cy, rx, ry) from angle a0 to a1 in degrees (anticlockwise
// when a1 > a0), y upwards.
Line Arc(float cx, float cy, float rx, float ry, float a0, float a1) {
    Line line;
    // About one segment for each 10 degrees, but at least 4 so that short arcs stay curved: a full
    // circle gets 36, the 100 degrees in 'r' get 10.
    int steps = std::max(4, int(std::fabs(a1 - a0) / 10));
    // Both ends are included, so a full circle comes back to its first point and closes.
    for (int i = 0; i <= steps; ++i) {
        float a = (a0 + (a1 - a0) * i / steps) * 3.14159265f / 180;
        line.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return line;
}

// Appends `b` to a copy of `a` as one polyline. Where the two do not meet, a straight segment
// links them: in 'U' the point (0, 1) and the arc's start at (0, 0.35) give the left side.
Line Join(Line a, const Line& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The table is built on the first call and then shared, so the returned reference and iterators
// into it stay valid. Keys are case-sensitive.
const std::map<char, Glyph>& Glyphs() {
    static const std::map<char, Glyph> glyphs = {
        {' ', {0.35f, {}}},
        {'-', {0.35f, {{{0, 0.45f}, {0.35f, 0.45f}}}}},
        {'3',
         {0.6f,
          {Join(Arc(0.28f, 0.74f, 0.28f, 0.26f, 150, -90),
                Arc(0.28f, 0.26f, 0.32f, 0.26f, 90, -150))}}},
        {'A', {0.8f, {{{0, 0}, {0.4f, 1}, {0.8f, 0}}, {{0.15f, 0.36f}, {0.65f, 0.36f}}}}},
        {'B',
         {0.7f,
          {Join(Join({{0, 0.52f}, {0, 1}, {0.38f, 1}}, Arc(0.38f, 0.76f, 0.26f, 0.24f, 90, -90)),
                Join({{0.0f, 0.52f}, {0.42f, 0.52f}},
                     Join(Arc(0.42f, 0.26f, 0.28f, 0.26f, 90, -90), {{0, 0}, {0, 0.52f}})))}}},
        {'D',
         {0.75f,
          {Join(Join({{0.3f, 0}, {0, 0}, {0, 1}, {0.3f, 1}}, Arc(0.3f, 0.5f, 0.45f, 0.5f, 90, -90)),
                {{0.3f, 0}})}}},
        {'G',
         {0.85f, {Join(Arc(0.45f, 0.5f, 0.45f, 0.5f, 40, 360), {{0.9f, 0.42f}, {0.5f, 0.42f}})}}},
        {'I', {0.0f, {{{0, 0}, {0, 1}}}}},
        {'L', {0.55f, {{{0, 1}, {0, 0}, {0.55f, 0}}}}},
        {'M', {0.85f, {{{0, 0}, {0, 1}, {0.425f, 0.35f}, {0.85f, 1}, {0.85f, 0}}}}},
        {'N', {0.7f, {{{0, 0}, {0, 1}, {0.7f, 0}, {0.7f, 1}}}}},
        {'O', {0.85f, {Arc(0.425f, 0.5f, 0.425f, 0.5f, 0, 360)}}},
        {'R',
         {0.7f,
          {Join(Join({{0, 0}, {0, 1}, {0.38f, 1}}, Arc(0.38f, 0.75f, 0.27f, 0.25f, 90, -90)),
                {{0, 0.5f}}),
           {{0.35f, 0.5f}, {0.7f, 0}}}}},
        {'S',
         {0.65f,
          {Join(Arc(0.33f, 0.75f, 0.3f, 0.25f, 20, 270),
                Arc(0.33f, 0.25f, 0.32f, 0.25f, 90, -160))}}},
        {'T', {0.7f, {{{0, 1}, {0.7f, 1}}, {{0.35f, 1}, {0.35f, 0}}}}},
        {'U',
         {0.7f, {Join(Join({{0, 1}}, Arc(0.35f, 0.35f, 0.35f, 0.35f, 180, 360)), {{0.7f, 1}})}}},
        {'V', {0.75f, {{{0, 1}, {0.375f, 0}, {0.75f, 1}}}}},
        {'Y', {0.75f, {{{0, 1}, {0.375f, 0.5f}, {0.75f, 1}}, {{0.375f, 0.5f}, {0.375f, 0}}}}},
        {'a', {0.6f, {Arc(0.28f, 0.31f, 0.28f, 0.31f, 0, 360), {{0.58f, 0.64f}, {0.58f, 0}}}}},
        {'i', {0.0f, {{{0, 0}, {0, 0.62f}}, {{0, 0.86f}, {0, 0.87f}}}}},
        {'r', {0.42f, {{{0, 0}, {0, 0.62f}}, Arc(0.36f, 0.22f, 0.36f, 0.4f, 180, 80)}}},
        {'t',
         {0.45f,
          {Join({{0.15f, 0.92f}}, Arc(0.4f, 0.15f, 0.25f, 0.15f, 180, 300)),
           {{0, 0.62f}, {0.42f, 0.62f}}}}},
        {'v', {0.6f, {{{0, 0.62f}, {0.3f, 0}, {0.6f, 0.62f}}}}},
        {'y',
         {0.6f, {{{0, 0.62f}, {0.3f, 0.02f}}, {{0.6f, 0.62f}, {0.22f, -0.28f}, {0.05f, -0.32f}}}}},
    };
    return glyphs;
}

} // namespace

// Turns glyph coordinates into ones with y downwards, (x, y) being the left end of the baseline. A
// 'T' at (10, 50) with size 20 has its bar from (10, 30) to (24, 30).
std::vector<std::vector<Pt>> TextStrokes(const std::string& text, float x, float y, float size,
                                         float* advance) {
    std::vector<std::vector<Pt>> out;
    float pen = 0;
    bool first = true;
    for (char ch : text) {
        auto it = Glyphs().find(ch);
        // A character without a glyph is skipped before the pen moves, so it leaves neither a gap
        // nor extra spacing.
        if (it == Glyphs().end())
            continue;
        // Spacing goes before each glyph but the first, so none trails: "IT" advances 0 + 0.22 +
        // 0.7 = 0.92, or 18.4 at size 20.
        if (!first)
            pen += 0.22f; // letter spacing, in capital heights
        first = false;
        for (const Line& line : it->second.lines) {
            std::vector<Pt> placed;
            for (Pt p : line)
                placed.push_back({x + (pen + p.x) * size, y - p.y * size});
            out.push_back(placed);
        }
        pen += it->second.width;
    }
    // The advance is optional; text without any known glyph gives 0.
    if (advance)
        *advance = pen * size;
    return out;
}
