// The canvas primitives: blending, glows, discs and anti-aliased strokes.
#include "canvas.h"

#include <algorithm>
#include <cmath>

// Paints shapes into float pixels and turns them into bytes at the end. The shapes work out a
// coverage or brightness at each pixel's centre, x + 0.5 and y + 0.5, and pass it to Blend, which
// mixes over what is there, or to Add, which sums light. Both ignore points outside the canvas, so
// shapes may hang over the edge, while At does no such check. Drawing order matters, because a
// later Blend covers earlier work. Sums above 1 are kept until ToBytes clamps them.
Rgb Mix(Rgb a, Rgb b, float t) {
    return a * (1 - t) + b * t;
}

uint64_t Random::Next() {
    // The state moves by a fixed step and wraps around in unsigned arithmetic; the lines below
    // only scramble a copy. One more draw anywhere therefore shifts all later values from the same
    // generator.
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float Random::Uniform() {
    // Keeps the top 24 bits, as many as a float holds exactly, so the largest result is (2^24 - 1)
    // / 2^24 and rounding never yields 1.
    return static_cast<float>(Next() >> 40) / static_cast<float>(1 << 24);
}

float Random::Range(float lo, float hi) {
    return lo + (hi - lo) * Uniform();
}

// Uses two Uniform draws per call. The floor of 1e-7 keeps log away from zero and limits the
// result to about 5.7 either way.
float Random::Gauss() {
    // Box-Muller; the standard library's distributions differ between implementations.
    float u = std::max(Uniform(), 1e-7f);
    float v = Uniform();
    return std::sqrt(-2.0f * std::log(u)) * std::cos(6.2831853f * v);
}

Canvas::Canvas(int w, int h, Rgb fill)
    : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}

void Canvas::Blend(int x, int y, Rgb c, float a) {
    if (x < 0 || y < 0 || x >= width || y >= height || a <= 0)
        return;
    Rgb& p = At(x, y);
    p = Mix(p, c, std::min(a, 1.0f));
}

void Canvas::Add(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    At(x, y) = At(x, y) + c;
}

void Canvas::VerticalGradient(int top, int bottom, Rgb upper, Rgb lower) {
    for (int y = std::max(top, 0); y < std::min(bottom, height); ++y) {
        // Measured from the unclipped top, so a gradient that starts above the canvas keeps its
        // slope. The last row, bottom - 1, gets exactly lower: rows 0 to 4 have t = 0, 0.25, 0.5,
        // 0.75, 1. A single row gets upper.
        float t = bottom - top > 1 ? float(y - top) / float(bottom - top - 1) : 0;
        for (int x = 0; x < width; ++x)
            At(x, y) = Mix(upper, lower, t);
    }
}

void Canvas::Glow(float cx, float cy, float sigma, Rgb c) {
    EllipticGlow(cx, cy, sigma, sigma, 0, c);
}

void Canvas::EllipticGlow(float cx, float cy, float sx, float sy, float angle, Rgb c) {
    float reach = 3 * std::max(sx, sy);
    float ca = std::cos(angle), sa = std::sin(angle);
    for (int y = int(cy - reach); y <= int(cy + reach) + 1; ++y)
        for (int x = int(cx - reach); x <= int(cx + reach) + 1; ++x) {
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            // Turns the offset into the ellipse's own axes and divides by the deviations, so u and
            // v count in sigmas. Both sx and sy must be non-zero.
            float u = (dx * ca + dy * sa) / sx, v = (-dx * sa + dy * ca) / sy;
            float k = std::exp(-0.5f * (u * u + v * v));
            // Skips light too faint to matter, beyond about 3.5 deviations; in a narrow ellipse
            // this drops much of the square box.
            if (k > 0.002f)
                Add(x, y, c * k);
        }
}

void Canvas::Disc(float cx, float cy, float radius, Rgb c, float alpha) {
    for (int y = int(cy - radius - 1); y <= int(cy + radius) + 1; ++y)
        for (int x = int(cx - radius - 1); x <= int(cx + radius) + 1; ++x) {
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // Full up to radius - 0.5 and nothing from radius + 0.5 on; a pixel centre exactly on
            // the rim gets half.
            float cover = std::clamp(radius + 0.5f - d, 0.0f, 1.0f);
            Blend(x, y, c, cover * alpha);
        }
}

namespace {

float SegmentDistance(Pt p, Pt a, Pt b) {
    float vx = b.x - a.x, vy = b.y - a.y;
    float len2 = vx * vx + vy * vy;
    // Clamping t to the segment makes distances past an end count from the end point, which gives
    // strokes their round caps. A segment of zero length falls back to point a.
    float t = len2 > 0 ? std::clamp(((p.x - a.x) * vx + (p.y - a.y) * vy) / len2, 0.0f, 1.0f) : 0;
    return std::hypot(p.x - (a.x + t * vx), p.y - (a.y + t * vy));
}

} // namespace

void Canvas::Strokes(const std::vector<std::vector<Pt>>& lines, float thickness, Rgb c, float alpha,
                     bool additive) {
    float half = thickness / 2;
    // Each polyline is painted on its own, so where two of them cross, the colour is applied
    // twice.
    for (const auto& line : lines) {
        if (line.empty())
            continue;
        // Coverage per pixel is the best over the line's segments, so joints do not double.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (Pt p : line) {
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        for (int y = int(y0 - half - 2); y <= int(y1 + half + 2); ++y)
            for (int x = int(x0 - half - 2); x <= int(x1 + half + 2); ++x) {
                Pt p{x + 0.5f, y + 0.5f};
                float d = 1e9f;
                // A line of one point has no segment for the loop below, so it is drawn as a round
                // dot.
                if (line.size() == 1)
                    d = SegmentDistance(p, line[0], line[0]);
                for (size_t i = 1; i < line.size(); ++i)
                    d = std::min(d, SegmentDistance(p, line[i - 1], line[i]));
                float cover = std::clamp(half + 0.5f - d, 0.0f, 1.0f) * alpha;
                if (cover <= 0)
                    continue;
                if (additive)
                    Add(x, y, c * cover);
                else
                    Blend(x, y, c, cover);
            }
    }
}

std::vector<uint8_t> Canvas::ToBytes() const {
    std::vector<uint8_t> out;
    out.reserve(pixels.size() * 3);
    auto encode = [](float v) {
        // Clamping comes before pow, which has no real result for a negative base here, and keeps
        // the byte within 255. A linear 0.5 becomes 186.
        v = std::clamp(v, 0.0f, 1.0f);
        return static_cast<uint8_t>(std::lround(std::pow(v, 1 / 2.2f) * 255));
    };
    for (const Rgb& p : pixels) {
        out.push_back(encode(p.r));
        out.push_back(encode(p.g));
        out.push_back(encode(p.b));
    }
    return out;
}

std::vector<Pt> EllipsePath(float cx, float cy, float rx, float ry, float angle, int steps) {
    std::vector<Pt> path;
    float ca = std::cos(angle), sa = std::sin(angle);
    // Runs to steps inclusive, so the path has steps + 1 points and the last falls back on the
    // first, closing the outline.
    for (int i = 0; i <= steps; ++i) {
        float t = 6.2831853f * i / steps;
        float u = rx * std::cos(t), v = ry * std::sin(t);
        path.push_back({cx + u * ca - v * sa, cy + u * sa + v * ca});
    }
    return path;
}
