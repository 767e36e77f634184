// Tests of the icon drawing at the theme's sizes and of the PNG files iconrender writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>

#include <cstdio>

#include "icon_drawing.h"
#include "picture_file.h"

namespace {

// The picture as the opaque 32-bit image that CanvasImage makes, for comparison.
QImage Opaque(const QImage& picture) {
    return picture.convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(GravityIcon, SmallSizesAreTheResourceIconsPixelForPixel) {
    for (int size : {16, 32}) {
        SCOPED_TRACE(size);
        const QImage resource(QString(RESOURCE_PICTURES) + "/icon" + QString::number(size) +
                              ".bmp");
        ASSERT_FALSE(resource.isNull());
        ASSERT_EQ(size, resource.width());
        ASSERT_EQ(size, resource.height());
        EXPECT_TRUE(Opaque(resource) == CanvasImage(GravityIcon(size)));
    }
}

TEST(GravityIcon, PngFilesHoldTheDrawingAtEverySize) {
    for (int size : {16, 22, 48, 256}) {
        SCOPED_TRACE(size);
        const QString path =
            QString::fromStdString(testing::TempDir()) + QString("/icon_%1.png").arg(::getpid());
        const Canvas icon = GravityIcon(size);
        ASSERT_TRUE(SavePng(path, icon));
        const QImage png(path, "png");
        std::remove(path.toLocal8Bit().constData());
        ASSERT_EQ(size, png.width());
        ASSERT_EQ(size, png.height());
        EXPECT_FALSE(png.hasAlphaChannel());
        EXPECT_TRUE(Opaque(png) == CanvasImage(icon));
    }
}

TEST(GravityIcon, LargerSizesKeepTheDrawingInPlace) {
    // Spots on the 32-pixel grid: the star's centre, the planet, a corner of the ground.
    // At every size each spot has about the colour it has in the 32-pixel icon.
    const std::vector<uint8_t> base = GravityIcon(32).ToBytes();
    struct Spot {
        float x, y; // on the 32-pixel grid
    } spots[] = {{16, 16}, {27.5f, 11}, {1, 1}, {30, 30}};
    for (int size : {22, 24, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        Canvas icon = GravityIcon(size);
        ASSERT_EQ(size, icon.Width());
        std::vector<uint8_t> bytes = icon.ToBytes();
        for (Spot s : spots) {
            int bx = int(s.x), by = int(s.y);
            int x = int(s.x * size / 32), y = int(s.y * size / 32);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(base[(by * 32 + bx) * 3 + c], bytes[(size_t(y) * size + x) * 3 + c], 40)
                    << "spot " << s.x << "," << s.y << " channel " << c;
        }
    }
}
