// Pictures from files and resources: good ones load, broken or absurd ones give null handles.
#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <string>

#include "platform/resources.h"
#include "tests/platform/gdi_fixture.h"

namespace {

// A 3 x 2, 24-bit BMP written by hand: rows bottom-up, each padded to 4 bytes.
QByteArray SmallBmp() {
    QByteArray b;
    auto u16 = [&b](uint32_t v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    const uint32_t rowBytes = 12, pixels = rowBytes * 2;
    b.append("BM");
    u32(54 + pixels);
    u32(0);
    u32(54);
    u32(40);
    u32(3);
    u32(2);
    u16(1);
    u16(24);
    u32(0);
    u32(pixels);
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    const unsigned char bottom[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0}; // blue, green, red
    const unsigned char top[12] = {255, 255, 255, 0, 0, 0,
                                   128, 128, 128, 0, 0, 0}; // white, black, grey
    b.append(reinterpret_cast<const char*>(bottom), 12)
        .append(reinterpret_cast<const char*>(top), 12);
    return b;
}

QByteArray Encoded(const char* format, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    image.setPixelColor(0, 0, QColor(250, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

uint32_t Crc32(const QByteArray& data) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A complete, well-formed PNG whose header claims width x height and whose data is empty.
QByteArray PngClaiming(uint32_t width, uint32_t height) {
    auto be32 = [](QByteArray& b, uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            b.append(char((v >> s) & 0xFF));
    };
    auto chunk = [&](QByteArray& out, const char* type, const QByteArray& body) {
        be32(out, static_cast<uint32_t>(body.size()));
        QByteArray typed = QByteArray(type) + body;
        out.append(typed);
        be32(out, Crc32(typed));
    };
    QByteArray header;
    be32(header, width);
    be32(header, height);
    header.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(0));
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    chunk(png, "IHDR", header);
    chunk(png, "IEND", QByteArray());
    return png;
}

class GdiImages : public GdiTest {
  protected:
    std::string Write(const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path.toStdString();
    }
    static HBITMAP FromFile(const std::string& path) {
        return static_cast<HBITMAP>(
            LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    }
    QTemporaryDir dir;
};

TEST_F(GdiImages, BmpFileLoadsWithItsPixels) {
    HBITMAP bitmap = FromFile(Write("small.bmp", SmallBmp()));
    ASSERT_NE(bitmap, nullptr);
    int w = 0, h = 0;
    ASSERT_TRUE(TestGetBitmapSize(bitmap, &w, &h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(TestGetBitmapPixel(bitmap, 0, 1), RGB(0, 0, 255));
    EXPECT_EQ(TestGetBitmapPixel(bitmap, 2, 1), RGB(255, 0, 0));
    EXPECT_EQ(TestGetBitmapPixel(bitmap, 2, 0), RGB(128, 128, 128));
    // It can be selected and copied like any bitmap.
    Canvas canvas(3, 2);
    HDC source = CreateCompatibleDC(canvas.dc);
    HGDIOBJ first = SelectObject(source, bitmap);
    ASSERT_TRUE(BitBlt(canvas.dc, 0, 0, 3, 2, source, 0, 0, SRCCOPY));
    EXPECT_EQ(canvas.At(1, 1), RGB(0, 255, 0));
    SelectObject(source, first);
    DeleteDC(source);
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST_F(GdiImages, FileNamesThatAreNotUtf8StillOpen) {
    const std::string path = dir.path().toStdString() + "/caf\xe9.bmp";
    const QByteArray bmp = SmallBmp();
    std::ofstream(path, std::ios::binary).write(bmp.constData(), bmp.size());
    HBITMAP bitmap = FromFile(path);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(TestGetBitmapPixel(bitmap, 0, 1), RGB(0, 0, 255));
    DeleteObject(bitmap);
}

TEST_F(GdiImages, PngAndJpegFilesLoadAtTheirSize) {
    for (const char* format : {"png", "jpg"}) {
        HBITMAP bitmap =
            FromFile(Write((std::string("picture.") + format).c_str(), Encoded(format, 33, 17)));
        ASSERT_NE(bitmap, nullptr) << format;
        int w = 0, h = 0;
        TestGetBitmapSize(bitmap, &w, &h);
        EXPECT_EQ(w, 33);
        EXPECT_EQ(h, 17);
        DeleteObject(bitmap);
    }
    HBITMAP png = FromFile(Write("exact.png", Encoded("png", 4, 4)));
    EXPECT_EQ(TestGetBitmapPixel(png, 0, 0), RGB(250, 0, 0));
    EXPECT_EQ(TestGetBitmapPixel(png, 3, 3), RGB(10, 200, 30));
    DeleteObject(png);
}

TEST_F(GdiImages, BrokenFilesGiveNullHandles) {
    QByteArray bmp = SmallBmp(), png = Encoded("png", 64, 64), jpeg = Encoded("jpg", 64, 64);
    // A BMP header that claims 60000 x 60000 pixels, with almost nothing after it.
    QByteArray huge = bmp;
    const uint32_t side = 60000;
    std::memcpy(huge.data() + 18, &side, 4);
    std::memcpy(huge.data() + 22, &side, 4);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty.bmp", QByteArray()},
        {"text.bmp", QByteArray("this is not a picture\n")},
        {"cut.bmp", bmp.left(bmp.size() - 5)},
        {"cut.png", png.left(png.size() / 2)},
        {"cut.jpg", jpeg.left(jpeg.size() / 2)},
        {"header-only.bmp", bmp.left(20)},
        {"huge.bmp", huge},
        {"huge.png", PngClaiming(60000, 60000)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FromFile(Write(c.name, c.bytes)), nullptr) << c.name;
    EXPECT_EQ(FromFile(dir.filePath("missing.bmp").toStdString()), nullptr);
    EXPECT_EQ(FromFile(dir.path().toStdString()), nullptr); // a folder
    // A pipe nobody writes to: refused at once rather than waited on.
    const std::string fifo = dir.filePath("pipe.bmp").toStdString();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(FromFile(fifo), nullptr);
    EXPECT_EQ(LoadImageA(nullptr, nullptr, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
}

TEST_F(GdiImages, LoadImageScalesToTheAskedSize) {
    HBITMAP bitmap =
        static_cast<HBITMAP>(LoadImageA(nullptr, Write("scaled.png", Encoded("png", 8, 8)).c_str(),
                                        IMAGE_BITMAP, 16, 4, LR_LOADFROMFILE));
    ASSERT_NE(bitmap, nullptr);
    int w = 0, h = 0;
    TestGetBitmapSize(bitmap, &w, &h);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 4);
    DeleteObject(bitmap);
}

TEST_F(GdiImages, ResourcePicturesLoadByNumberAndByName) {
    static const QByteArray png = Encoded("png", 26, 18);
    static const QByteArray broken = png.left(40);
    auto data = [](const QByteArray& bytes) {
        return PictureData{PictureKind::Bitmap,
                           reinterpret_cast<const unsigned char*>(bytes.constData()),
                           static_cast<size_t>(bytes.size())};
    };
    RegisterPictureResource(ResourceKey::Number(7190), data(png));
    RegisterPictureResource(ResourceKey::Named("GDI_TEST_BMP"), data(png));
    RegisterPictureResource(ResourceKey::Named("GDI_TEST_BROKEN"), data(broken));
    for (HBITMAP bitmap :
         {LoadBitmapA(nullptr, MAKEINTRESOURCEA(7190)), LoadBitmapA(nullptr, "gdi_test_bmp")}) {
        ASSERT_NE(bitmap, nullptr);
        int w = 0, h = 0;
        TestGetBitmapSize(bitmap, &w, &h);
        EXPECT_EQ(w, 26);
        EXPECT_EQ(h, 18);
        EXPECT_EQ(TestGetBitmapPixel(bitmap, 0, 0), RGB(250, 0, 0));
        DeleteObject(bitmap);
    }
    EXPECT_EQ(LoadBitmapA(nullptr, "GDI_TEST_BROKEN"), nullptr);
    EXPECT_EQ(LoadBitmapA(nullptr, "GDI_TEST_NOTHING"), nullptr);
    EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCEA(7191)), nullptr);
}

TEST_F(GdiImages, ResourceIconsAreSharedForTheWholeRun) {
    static const QByteArray png = Encoded("png", 16, 16);
    RegisterPictureResource(ResourceKey::Number(7197),
                            PictureData{PictureKind::Icon,
                                        reinterpret_cast<const unsigned char*>(png.constData()),
                                        static_cast<size_t>(png.size())});
    HICON icon = LoadIconA(nullptr, MAKEINTRESOURCEA(7197));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(7197)), icon);
    HICON small =
        static_cast<HICON>(LoadImageA(nullptr, MAKEINTRESOURCEA(7197), IMAGE_ICON, 8, 8, 0));
    ASSERT_NE(small, nullptr);
    EXPECT_NE(small, icon); // another size is another icon, shared in its turn
    EXPECT_EQ(LoadImageA(nullptr, MAKEINTRESOURCEA(7197), IMAGE_ICON, 8, 8, 0), small);
    EXPECT_TRUE(DestroyIcon(icon)); // accepted, but a shared icon stays valid
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(7197)), icon);
    EXPECT_TRUE(DestroyIcon(icon));
}

TEST_F(GdiImages, StandardIconsAndCursors) {
    HICON icon = LoadIconA(nullptr, IDI_APPLICATION);
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon));
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow); // shared
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(12345)), nullptr);
}

} // namespace
