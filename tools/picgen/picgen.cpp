// picgen OUTDIR: draws the program's pictures and writes them there as BMP files.
// Every picture comes from a fixed seed and the text from fixed font files, so the output
// is the same on every run.
#include <QFile>
#include <QGuiApplication>
#include <QRawFont>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "canvas.h"
#include "icon_drawing.h"
#include "outline_text.h"
#include "picture_file.h"

namespace {

constexpr float PI = 3.14159265f;

// A star's tint from bluish white to orange, by a 0..1 "temperature".
Rgb StarTint(float t) {
    if (t < 0.5f)
        return Mix({1.0f, 0.72f, 0.45f}, {1.0f, 0.97f, 0.9f}, t * 2);
    return Mix({1.0f, 0.97f, 0.9f}, {0.7f, 0.8f, 1.0f}, (t - 0.5f) * 2);
}

// Deep space: a dark gradient, a faint diagonal band of haze, then stars of three sizes.
void StarField(Canvas& c, Random& rnd, int faint, int medium, int bright) {
    c.VerticalGradient(0, c.Height(), {0.004f, 0.005f, 0.018f}, {0.010f, 0.006f, 0.020f});
    float w = float(c.Width()), h = float(c.Height());
    for (int i = 0; i < 260; ++i) {
        float t = rnd.Uniform();
        float along = rnd.Gauss() * 0.09f;
        float x = t * w, y = h * (0.85f - 0.6f * t) + along * h;
        c.EllipticGlow(x, y, rnd.Range(20, 60), rnd.Range(8, 22), -0.5f,
                       Rgb{0.006f, 0.0055f, 0.010f} * rnd.Range(0.4f, 1.0f));
    }
    for (int i = 0; i < faint; ++i) {
        float k = rnd.Range(0.02f, 0.25f);
        k *= k * 4;
        c.Add(int(rnd.Uniform() * w), int(rnd.Uniform() * h), StarTint(rnd.Uniform()) * k);
    }
    for (int i = 0; i < medium; ++i)
        c.Glow(rnd.Uniform() * w, rnd.Uniform() * h, rnd.Range(0.5f, 0.9f),
               StarTint(rnd.Uniform()) * rnd.Range(0.3f, 0.9f));
    for (int i = 0; i < bright; ++i) {
        float x = rnd.Uniform() * w, y = rnd.Uniform() * h;
        Rgb tint = StarTint(rnd.Uniform());
        c.Glow(x, y, 0.9f, tint * 1.6f);
        c.Glow(x, y, 3.5f, tint * 0.10f);
        float spike = rnd.Range(5, 11);
        c.Strokes({{{x - spike, y}, {x + spike, y}}, {{x, y - spike}, {x, y + spike}}}, 0.8f,
                  tint * 0.18f, 1, true);
    }
}

// A spiral galaxy of `stars` points along two logarithmic arms around a bulge, seen at
// `tilt` (1 = face on) and turned by `angle`.
void SpiralGalaxy(Canvas& c, Random& rnd, float cx, float cy, float radius, float tilt, float angle,
                  Rgb arms, int stars) {
    float ca = std::cos(angle), sa = std::sin(angle);
    auto place = [&](float u, float v, float sigma, Rgb light) {
        v *= tilt;
        c.Glow(cx + u * ca - v * sa, cy + u * sa + v * ca, sigma, light);
    };
    for (int i = 0; i < stars; ++i) {
        float r = radius * std::pow(rnd.Uniform(), 0.7f);
        float theta = std::log(r / radius * 8 + 1) * 2.6f + (i % 2) * PI;
        float spread = 0.18f + 0.25f * (1 - r / radius);
        theta += rnd.Gauss() * spread;
        float fade = 1 - 0.7f * r / radius;
        place(r * std::cos(theta), r * std::sin(theta), rnd.Range(0.6f, 1.4f),
              arms * (0.09f * fade * rnd.Range(0.5f, 1.0f)));
    }
    for (int i = 0; i < stars / 6; ++i)
        place(rnd.Gauss() * radius * 0.14f, rnd.Gauss() * radius * 0.14f, 1.2f,
              Rgb{1.0f, 0.85f, 0.6f} * 0.06f);
    float s = radius * 0.12f;
    c.EllipticGlow(cx, cy, s * 1.3f, s * std::max(tilt, 0.3f), angle, Rgb{1.0f, 0.9f, 0.7f} * 0.5f);
    c.EllipticGlow(cx, cy, radius * 0.6f, radius * 0.6f * std::max(tilt, 0.25f), angle,
                   arms * 0.025f);
}

bool Save(const QString& dir, const char* name, const Canvas& c, int bits) {
    const QString path = dir + "/" + name;
    if (!SaveBmp(path, c, bits)) {
        std::fprintf(stderr, "picgen: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// The fonts of the splash's text, read from the files the build names; unhinted, so the
// outlines do not depend on the rasteriser's settings.
struct Fonts {
    QRawFont title; // 110 pixels to the em: capitals about 80 pixels tall
    QRawFont text;  // 21 pixels to the em
};

std::optional<Fonts> LoadFonts() {
    Fonts fonts{QRawFont(QString(PICGEN_TITLE_FONT), 110, QFont::PreferNoHinting),
                QRawFont(QString(PICGEN_TEXT_FONT), 21, QFont::PreferNoHinting)};
    const std::pair<const QRawFont&, const char*> files[] = {{fonts.title, PICGEN_TITLE_FONT},
                                                             {fonts.text, PICGEN_TEXT_FONT}};
    for (const auto& [font, file] : files)
        if (!font.isValid()) {
            std::fprintf(stderr, "picgen: cannot read the font %s\n", file);
            return std::nullopt;
        }
    return fonts;
}

// The outline of `text` with its ink centred on x = `cx` and its baseline at `baseline`.
QPainterPath CentredText(const QRawFont& font, const QString& text, float cx, float baseline,
                         float tracking = 0) {
    QPainterPath path = TextOutline(font, text, tracking);
    return path.translated(cx - path.boundingRect().center().x(), baseline);
}

// The default background, 1138 x 640: a star field with a galaxy pair and two more.
Canvas Background() {
    Canvas c(1138, 640);
    Random rnd(95096);
    StarField(c, rnd, 5200, 700, 40);
    SpiralGalaxy(c, rnd, 760, 250, 95, 0.45f, -0.35f, {0.75f, 0.8f, 1.0f}, 9000);
    SpiralGalaxy(c, rnd, 905, 330, 60, 0.8f, 0.6f, {0.8f, 0.85f, 1.0f}, 5000);
    SpiralGalaxy(c, rnd, 220, 470, 45, 0.25f, 0.9f, {0.9f, 0.8f, 0.9f}, 3000);
    c.EllipticGlow(420, 130, 14, 9, 0.3f, {0.55f, 0.45f, 0.3f}); // an elliptical galaxy
    c.EllipticGlow(420, 130, 4, 3, 0.3f, {0.8f, 0.7f, 0.5f});
    return c;
}

// The splash, 703 x 534: a star with three orbits and the name of the program.
// The part at (100, 0), 524 x 386, is what start-up shows, so the drawing sits inside it.
Canvas Splash(const Fonts& fonts) {
    Canvas c(703, 534);
    Random rnd(703534);
    StarField(c, rnd, 2200, 260, 14);
    float cx = 362, cy = 150;
    const float orbits[3][3] = {{70, 26, -0.18f}, {130, 48, -0.18f}, {205, 76, -0.18f}};
    for (const auto& o : orbits)
        c.Strokes({EllipsePath(cx, cy, o[0], o[1], o[2], 180)}, 1.2f, {0.25f, 0.35f, 0.6f}, 0.8f);
    c.Glow(cx, cy, 16, {1.0f, 0.8f, 0.4f});
    c.Disc(cx, cy, 11, {1.0f, 0.93f, 0.7f});
    const float planets[3][4] = {
        {0.9f, 5, 0.3f, 0.6f}, {3.6f, 7, 0.8f, 0.3f}, {5.4f, 4, 0.5f, 0.9f}};
    for (int i = 0; i < 3; ++i) {
        float t = planets[i][0], a = orbits[i][2];
        float u = orbits[i][0] * std::cos(t), v = orbits[i][1] * std::sin(t);
        float px = cx + u * std::cos(a) - v * std::sin(a),
              py = cy + u * std::sin(a) + v * std::cos(a);
        c.Glow(px, py, planets[i][1], Rgb{planets[i][2], 0.5f, planets[i][3]} * 0.15f);
        c.Disc(px, py, planets[i][1], {planets[i][2], 0.55f, planets[i][3]});
    }
    const QPainterPath title = CentredText(fonts.title, "Gravity", cx, 322);
    for (int spread = 1; spread <= 12; ++spread) // a soft glow behind the letters
        PaintOutline(c, title, float(spread), {0.9f, 0.6f, 0.2f}, 0.016f, true);
    PaintOutline(c, title, 0, {1.0f, 0.86f, 0.5f});
    PaintOutline(c, CentredText(fonts.text, "3D N-BODY SIMULATOR", cx, 366, 1.5f), 0,
                 {0.6f, 0.72f, 0.95f});
    return c;
}

// A bar face: light at the top, darker below, with highlight and shadow lines.
void BarFace(Canvas& c, int rows) {
    c.VerticalGradient(0, rows, {0.60f, 0.65f, 0.74f}, {0.26f, 0.30f, 0.40f});
    c.VerticalGradient(rows, c.Height(), {0.26f, 0.30f, 0.40f}, {0.20f, 0.23f, 0.32f});
    for (int x = 0; x < c.Width(); ++x) {
        c.At(x, 0) = {0.85f, 0.88f, 0.93f};
        c.At(x, rows - 1) = {0.12f, 0.13f, 0.18f};
    }
}

// Rounded, darker 5-pixel caps at both ends.
void Caps(Canvas& c, int rows) {
    for (int side = 0; side < 2; ++side)
        for (int y = 0; y < rows; ++y)
            for (int i = 0; i < 5; ++i) {
                int x = side ? c.Width() - 1 - i : i;
                float t = float(y) / float(rows - 1);
                Rgb face = Mix({0.35f, 0.40f, 0.55f}, {0.10f, 0.12f, 0.20f}, t);
                if (i == 0)
                    face = {0.08f, 0.08f, 0.12f};
                else if (i == 4)
                    face = face * 1.4f;
                c.At(x, y) = face;
            }
}

// The status strip, 720 x 30.
Canvas StatusStrip() {
    Canvas c(720, 30);
    BarFace(c, 30);
    Caps(c, 30);
    return c;
}

// The tool-bar strip, 64 x 30: the middle (6, 0, 20 x 20) is stretched across the window,
// the caps are copied as they are for the bar's height.
Canvas ToolBarStrip() {
    Canvas c(64, 30);
    BarFace(c, 20);
    Caps(c, 30);
    return c;
}

// A 26 x 18 button face with a one-pixel bevel, raised or pressed.
Canvas ButtonFace(bool pressed) {
    Canvas c(26, 18);
    c.VerticalGradient(0, 18, pressed ? Rgb{0.32f, 0.35f, 0.42f} : Rgb{0.72f, 0.75f, 0.82f},
                       pressed ? Rgb{0.45f, 0.48f, 0.56f} : Rgb{0.38f, 0.42f, 0.50f});
    Rgb light{0.95f, 0.96f, 1.0f}, dark{0.08f, 0.08f, 0.12f};
    for (int x = 0; x < 26; ++x) {
        c.At(x, 0) = pressed ? dark : light;
        c.At(x, 17) = pressed ? light : dark;
    }
    for (int y = 0; y < 18; ++y) {
        c.At(0, y) = pressed ? dark : light;
        c.At(25, y) = pressed ? light : dark;
    }
    return c;
}

Canvas PauseButton(bool pressed) {
    Canvas c = ButtonFace(pressed);
    float shift = pressed ? 1 : 0;
    for (float x : {10.0f, 15.0f})
        c.Strokes({{{x + shift, 4.5f + shift}, {x + shift, 12.5f + shift}}}, 3,
                  {0.08f, 0.1f, 0.2f});
    return c;
}

// The resume button: a green light, lit brighter while pressed.
Canvas ResumeButton(bool pressed) {
    Canvas c = ButtonFace(pressed);
    float shift = pressed ? 1 : 0, x = 13 + shift, y = 9 + shift;
    c.Disc(x, y, 6, {0.02f, 0.15f, 0.04f});
    c.Disc(x, y, 5, pressed ? Rgb{0.3f, 1.0f, 0.3f} : Rgb{0.05f, 0.7f, 0.12f});
    c.Disc(x - 1.5f, y - 1.5f, 1.6f, {0.85f, 1.0f, 0.85f}, 0.8f);
    return c;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: picgen OUTDIR\n");
        return 2;
    }
    const QString dir = QFile::decodeName(argv[1]);
    // The fonts need an application; picgen never shows a window, so it needs no display.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    const std::optional<Fonts> fonts = LoadFonts();
    if (!fonts)
        return 1;
    bool ok =
        Save(dir, "star6.bmp", Background(), 24) && Save(dir, "splash.bmp", Splash(*fonts), 8) &&
        Save(dir, "status.bmp", StatusStrip(), 8) && Save(dir, "toolbar.bmp", ToolBarStrip(), 4) &&
        Save(dir, "pause.bmp", PauseButton(false), 4) &&
        Save(dir, "pause_inv.bmp", PauseButton(true), 4) &&
        Save(dir, "resume.bmp", ResumeButton(false), 4) &&
        Save(dir, "resume_inv.bmp", ResumeButton(true), 4) &&
        Save(dir, "icon32.bmp", GravityIcon(32), 24) &&
        Save(dir, "icon16.bmp", GravityIcon(16), 24);
    return ok ? 0 : 1;
}
