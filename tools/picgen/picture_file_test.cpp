// Tests of the picture files (depths, palettes, colours) and of text from font outlines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QGuiApplication>
#include <QRawFont>

#include <cmath>
#include <cstdlib>
#include <string>

#include "outline_text.h"
#include "palette.h"
#include "picture_file.h"

namespace {

QString TempPath(const char* name) {
    // The process id keeps test runs of several build trees on one machine apart.
    return QString::fromStdString(testing::TempDir()) + QString("/%1_").arg(::getpid()) + name;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A canvas of `colours` flat colours in vertical bands of unequal widths (the first band
// takes most of the picture, so a rare colour must still get a palette entry of its own).
Canvas Bands(int colours) {
    Canvas c(64, 8);
    for (int x = 0; x < c.Width(); ++x) {
        const int band = x < 64 - (colours - 1) ? 0 : x - (64 - colours);
        const float t = float(band) / float(std::max(colours - 1, 1));
        for (int y = 0; y < c.Height(); ++y)
            c.At(x, y) = {t, 1 - t, band % 2 ? 0.8f : 0.1f};
    }
    return c;
}

// A smooth two-way gradient: 64 x 64 colours, more than any palette holds.
Canvas Gradient() {
    Canvas c(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            c.At(x, y) = {x / 63.0f, y / 63.0f, 0.3f};
    return c;
}

// The largest difference of any channel of any pixel between two pictures of one size.
int LargestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

} // namespace

TEST(PictureFile, CanvasImageKeepsTheGammaEncodedColours) {
    Canvas c(3, 2);
    c.At(0, 0) = {1, 0, 0};
    c.At(1, 0) = {0, 1, 0};
    c.At(2, 1) = {0.2f, 0.5f, 2.0f}; // more than 1 is clamped
    const QImage image = CanvasImage(c);
    ASSERT_EQ(QSize(3, 2), image.size());
    const std::vector<uint8_t> bytes = c.ToBytes();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const uint8_t* p = &bytes[(y * 3 + x) * 3];
            EXPECT_EQ(qRgb(p[0], p[1], p[2]), image.pixel(x, y)) << x << "," << y;
        }
    EXPECT_EQ(qRgb(255, 0, 0), image.pixel(0, 0));
    EXPECT_EQ(255, qBlue(image.pixel(2, 1)));
}

TEST(PictureFile, BmpHasTheAskedDepthWhateverColoursThePictureUses) {
    struct Case {
        const char* picture;
        Canvas canvas;
    };
    const Case cases[] = {
        {"one colour", Bands(1)}, {"three colours", Bands(3)}, {"a gradient", Gradient()}};
    for (const Case& c : cases)
        for (int bits : {24, 8, 4}) {
            SCOPED_TRACE(std::string(c.picture) + ", " + std::to_string(bits) + " bits");
            const QString path = TempPath("depth.bmp");
            ASSERT_TRUE(SaveBmp(path, c.canvas, bits));
            const QByteArray file = ReadAll(path);
            ASSERT_GT(file.size(), 54);
            EXPECT_EQ('B', file[0]);
            EXPECT_EQ('M', file[1]);
            EXPECT_EQ(bits, uchar(file[28])) << "bits per pixel";
            EXPECT_EQ(0, uchar(file[30])) << "no compression";
            const QImage read(path, "bmp");
            EXPECT_EQ(QSize(c.canvas.Width(), c.canvas.Height()), read.size());
            if (bits != 24) {
                EXPECT_EQ(1 << bits, read.colorCount());
            }
            QFile::remove(path);
        }
}

TEST(PictureFile, RowsArePaddedWithZeros) {
    // Odd widths: each row of the file ends in bytes that only align it to 4.
    struct Case {
        int width, bits;
    };
    for (Case c : {Case{5, 24}, Case{7, 8}, Case{703, 8}, Case{5, 4}, Case{3, 4}}) {
        SCOPED_TRACE(std::to_string(c.width) + " pixels of " + std::to_string(c.bits) + " bits");
        Canvas canvas(c.width, 3, {1, 1, 1}); // white: palette index and bytes are not 0
        canvas.At(0, 0) = {0, 0, 0};
        const QString path = TempPath("padding.bmp");
        ASSERT_TRUE(SaveBmp(path, canvas, c.bits));
        const QByteArray file = ReadAll(path);
        QFile::remove(path);
        const int used = (c.width * c.bits + 7) / 8, stride = (used + 3) / 4 * 4;
        const int offset = uchar(file[10]) | uchar(file[11]) << 8;
        ASSERT_EQ(offset + 3 * stride, file.size());
        for (int row = 0; row < 3; ++row) {
            const int end = offset + row * stride + used;
            if (c.width * c.bits % 8) // the unused low nibble of the last byte
                EXPECT_EQ(0, uchar(file[end - 1]) & 0x0F) << "row " << row;
            for (int i = end; i < offset + (row + 1) * stride; ++i)
                EXPECT_EQ(0, uchar(file[i])) << "row " << row << ", byte " << i - end;
        }
    }
}

TEST(PictureFile, PicturesWithinThePaletteKeepEveryColour) {
    struct Case {
        int colours, bits;
    };
    const Case cases[] = {{2, 4}, {16, 4}, {16, 8}, {40, 8}};
    for (Case c : cases) {
        SCOPED_TRACE(std::to_string(c.colours) + " colours, " + std::to_string(c.bits) + " bits");
        const Canvas canvas = Bands(c.colours);
        const QString path = TempPath("exact.bmp");
        ASSERT_TRUE(SaveBmp(path, canvas, c.bits));
        EXPECT_EQ(0, LargestDifference(QImage(path, "bmp"), CanvasImage(canvas)));
        QFile::remove(path);
    }
    // 24 bits keep any picture.
    const QString path = TempPath("exact24.bmp");
    ASSERT_TRUE(SaveBmp(path, Gradient(), 24));
    EXPECT_TRUE(QImage(path, "bmp").convertToFormat(QImage::Format_RGB32) ==
                CanvasImage(Gradient()));
    QFile::remove(path);
}

TEST(PictureFile, PalettesCoverAPictureOfManyColours) {
    // 4096 colours in 256 boxes, or in 16. Gamma encoding spreads the dark end, so a box
    // there reaches further from its mean than one in the light end; a palette that missed
    // a channel or a region would be off by half the range or more.
    struct Case {
        int bits, largest;
    };
    for (Case c : {Case{8, 12}, Case{4, 64}}) {
        SCOPED_TRACE(c.bits);
        const QImage picture = CanvasImage(Gradient());
        const QList<QRgb> palette = MedianCutPalette(picture, 1 << c.bits);
        ASSERT_EQ(1 << c.bits, palette.size());
        EXPECT_LE(
            LargestDifference(picture.convertToFormat(QImage::Format_Indexed8, palette), picture),
            c.largest);
    }
}

TEST(PictureFile, RefusesOtherDepthsEmptyPicturesAndUnwritablePaths) {
    const Canvas small = Bands(2);
    for (int bits : {0, 1, 16, 32})
        EXPECT_FALSE(SaveBmp(TempPath("bad.bmp"), small, bits)) << bits;
    EXPECT_FALSE(QFile::exists(TempPath("bad.bmp")));
    EXPECT_FALSE(SaveBmp(TempPath("empty.bmp"), Canvas(0, 0), 24));
    EXPECT_FALSE(SavePng(TempPath("empty.png"), Canvas(0, 0)));
    EXPECT_FALSE(SaveBmp("/nonexistent-folder/picture.bmp", small, 8));
    EXPECT_FALSE(SavePng("/nonexistent-folder/picture.png", small));
}

TEST(OutlineText, InkSitsOnTheBaselineAtTheFontsCapitalHeight) {
    const QRawFont font(QString(PICGEN_TITLE_FONT), 100, QFont::PreferNoHinting);
    ASSERT_TRUE(font.isValid());
    const QRectF h = TextOutline(font, "H").boundingRect();
    EXPECT_NEAR(0, h.bottom(), 0.01) << "baseline at the origin";
    EXPECT_NEAR(-100 * font.capHeight() / font.pixelSize(), h.top(), 0.5);
    EXPECT_GT(h.left(), 0);
    // Each character after the first starts `tracking` pixels further on.
    const QRectF plain = TextOutline(font, "HHH").boundingRect();
    const QRectF tracked = TextOutline(font, "HHH", 10).boundingRect();
    EXPECT_NEAR(plain.width() + 20, tracked.width(), 0.01);
    EXPECT_GT(plain.width(), 2.5 * h.width());
    EXPECT_TRUE(TextOutline(QRawFont(), "H").isEmpty()) << "no font, no outline";
}

TEST(OutlineText, PaintFillsTheOutlineGrownBySpread) {
    QPainterPath square;
    square.addRect(10, 10, 10, 10);
    struct Case {
        float spread;
        int x, y; // a pixel to look at
        bool covered;
    };
    const Case cases[] = {{0, 15, 15, true},  {0, 10, 10, true},  {0, 9, 15, false},
                          {0, 20, 15, false}, {3, 7, 15, true},   {3, 22, 15, true},
                          {3, 5, 15, false},  {3, 24, 15, false}, {3, 6, 6, false}};
    for (Case c : cases) {
        SCOPED_TRACE(std::to_string(c.spread) + " at " + std::to_string(c.x) + "," +
                     std::to_string(c.y));
        Canvas blended(32, 32, {0, 0, 1});
        PaintOutline(blended, square, c.spread, {1, 0, 0});
        const Rgb p = blended.At(c.x, c.y);
        EXPECT_NEAR(c.covered ? 1 : 0, p.r, 0.01);
        EXPECT_NEAR(c.covered ? 0 : 1, p.b, 0.01);
    }
    // Added light sums with what is there; alpha weighs it.
    Canvas added(32, 32, {0.25f, 0, 0});
    PaintOutline(added, square, 0, {0.5f, 0, 0}, 0.5f, true);
    EXPECT_NEAR(0.5f, added.At(15, 15).r, 0.01);
    EXPECT_EQ(0.25f, added.At(2, 2).r);
}

int main(int argc, char** argv) {
    // Fonts need an application; it never shows a window.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
