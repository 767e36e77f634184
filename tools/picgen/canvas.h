// A floating-point RGB canvas with the few anti-aliased primitives the pictures need.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Rgb {
    float r = 0, g = 0, b = 0; // linear light, 0..1 (more is allowed before ToBytes)
};

inline Rgb operator*(Rgb c, float k) {
    return {c.r * k, c.g * k, c.b * k};
}
inline Rgb operator+(Rgb a, Rgb b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
Rgb Mix(Rgb a, Rgb b, float t); // a at t = 0, b at t = 1

struct Pt {
    float x = 0, y = 0; // pixels
};

// Deterministic generator (splitmix64): the same pictures on every run.
class Random {
  public:
    explicit Random(uint64_t seed) : state(seed) {}
    uint64_t Next();
    float Uniform();                 // [0, 1)
    float Range(float lo, float hi); // [lo, hi)
    float Gauss();                   // mean 0, deviation 1

  private:
    uint64_t state;
};

class Canvas {
  public:
    Canvas(int width, int height, Rgb fill = {});

    int Width() const { return width; }
    int Height() const { return height; }
    Rgb& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    const Rgb& At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }

    // Blends `c` over the pixel with weight `a` (0..1); outside the canvas: nothing.
    void Blend(int x, int y, Rgb c, float a);
    // Adds light (for stars and glows).
    void Add(int x, int y, Rgb c);

    void VerticalGradient(int top, int bottom, Rgb upper, Rgb lower);
    // A gaussian spot of light with deviation `sigma` pixels, drawn within 3 sigma.
    void Glow(float cx, float cy, float sigma, Rgb c);
    // An elliptic gaussian, rotated by `angle` radians.
    void EllipticGlow(float cx, float cy, float sx, float sy, float angle, Rgb c);
    // A filled disc with a soft one-pixel edge.
    void Disc(float cx, float cy, float radius, Rgb c, float alpha = 1);
    // Thick polylines with round caps, blended with soft edges; `additive` adds light.
    void Strokes(const std::vector<std::vector<Pt>>& lines, float thickness, Rgb c, float alpha = 1,
                 bool additive = false);
    // Clamps to 0..1 and turns into bytes, gamma-encoded: 3 bytes (r, g, b) per pixel.
    std::vector<uint8_t> ToBytes() const;

  private:
    int width, height;
    std::vector<Rgb> pixels;
};

// An ellipse outline as a polyline of `steps` segments.
std::vector<Pt> EllipsePath(float cx, float cy, float rx, float ry, float angle, int steps);
