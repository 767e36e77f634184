// Pictures from files and resources: good ones load, broken or absurd ones give null handles.
#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "tests/platform/bmp_files.h"
#include "tests/platform/gdi_fixture.h"

namespace {

// A 3 x 2, 24-bit BMP: rows bottom-up, each padded to 4 bytes; the pixel data starts
// at `dataStart` (-1: right after the headers).
QByteArray SmallBmp(int64_t dataStart = -1) {
    const QByteArray bottom = Bytes({255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0}); // blue, green, red
    const QByteArray top =
        Bytes({255, 255, 255, 0, 0, 0, 128, 128, 128, 0, 0, 0}); // white, black, grey
    return BmpFile(3, 2, 24, 0, {}, bottom + top, dataStart);
}

// The RLE8 (or RLE4) 4 x 4 picture of RlePixels, with a full 256 (or 16) colour palette.
QByteArray RleBmp(bool fourBits) {
    return BmpFile(4, 4, fourBits ? 4 : 8, fourBits ? 2 : 1, FourColourPalette(fourBits ? 16 : 256),
                   RlePixels(fourBits));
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

TEST_F(GdiImages, RleTopDownAndGappedBmpFilesLoadWithTheirPixels) {
    const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0), blue = RGB(0, 0, 255);
    struct Pixel {
        int x, y;
        COLORREF colour;
    };
    const Pixel rle[] = {{0, 3, red},  {3, 3, red}, {0, 2, green}, {1, 2, blue}, {2, 2, green},
                         {3, 2, blue}, {0, 1, red}, {1, 1, red},   {2, 0, blue}, {3, 0, blue}};
    const Pixel small[] = {{0, 1, blue}, {2, 1, red}, {2, 0, RGB(128, 128, 128)}};
    struct Case {
        const char* name;
        QByteArray bytes;
        int width, height;
        std::vector<Pixel> pixels;
    };
    const Case cases[] = {
        {"rle8.bmp", RleBmp(false), 4, 4, {std::begin(rle), std::end(rle)}},
        {"rle4.bmp", RleBmp(true), 4, 4, {std::begin(rle), std::end(rle)}},
        // Rows top first, as a negative height declares.
        {"top-down.bmp",
         BmpFile(3, -2, 24, 0, {}, SmallBmp().mid(54 + 12) + SmallBmp().mid(54, 12)),
         3,
         2,
         {std::begin(small), std::end(small)}},
        // Pixel data that starts a little after the headers, as some writers align it.
        {"gap.bmp", SmallBmp(54 + 10), 3, 2, {std::begin(small), std::end(small)}},
    };
    for (const Case& c : cases) {
        HBITMAP bitmap = FromFile(Write(c.name, c.bytes));
        ASSERT_NE(bitmap, nullptr) << c.name;
        int w = 0, h = 0;
        ASSERT_TRUE(TestGetBitmapSize(bitmap, &w, &h));
        EXPECT_EQ(w, c.width) << c.name;
        EXPECT_EQ(h, c.height) << c.name;
        for (const Pixel& p : c.pixels)
            EXPECT_EQ(TestGetBitmapPixel(bitmap, p.x, p.y), p.colour)
                << c.name << " at " << p.x << ", " << p.y;
        DeleteObject(bitmap);
    }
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
    std::vector<Case> lying = {
        // 1 048 577 x 1 pixels at 24 bits announced in a file of 118 bytes.
        {"wide.bmp", BmpFile(1048577, 1, 24, 0, {}, QByteArray(64, 'x'))},
        // Pixel-data offsets inside the file header, the info header and the colour table.
        {"offset-0.bmp", SmallBmp(0)},
        {"offset-in-file-header.bmp", SmallBmp(10)},
        {"offset-in-info-header.bmp", SmallBmp(53)},
        {"offset-in-palette.bmp",
         BmpFile(4, 1, 8, 0, FourColourPalette(4), Bytes({1, 2, 3, 0, 0, 0, 0, 0}), 54 + 8)},
        {"rle-in-palette.bmp",
         BmpFile(4, 4, 8, 1, FourColourPalette(256), RlePixels(false), 54 + 4 * 256 - 2)},
    };
    // RLE files cut anywhere in their pixel data, down to none at all, or whose last row is
    // followed by no end-of-bitmap marker.
    for (bool fourBits : {false, true}) {
        const QByteArray whole = RleBmp(fourBits);
        const int headers = 54 + 4 * (fourBits ? 16 : 256);
        for (int size = headers; size < whole.size(); ++size)
            lying.push_back({fourBits ? "cut-rle4.bmp" : "cut-rle8.bmp", whole.left(size)});
        QByteArray unended = whole;
        unended[unended.size() - 1] = 0; // the end-of-bitmap escape becomes an end of line
        lying.push_back({fourBits ? "unended-rle4.bmp" : "unended-rle8.bmp", unended});
    }
    for (const Case& c : cases)
        EXPECT_EQ(FromFile(Write(c.name, c.bytes)), nullptr) << c.name;
    for (const Case& c : lying)
        EXPECT_EQ(FromFile(Write(c.name, c.bytes)), nullptr)
            << c.name << ", " << c.bytes.size() << " bytes";
    EXPECT_EQ(FromFile(dir.filePath("missing.bmp").toStdString()), nullptr);
    EXPECT_EQ(FromFile(dir.path().toStdString()), nullptr); // a folder
    // A pipe nobody writes to: refused at once rather than waited on.
    const std::string fifo = dir.filePath("pipe.bmp").toStdString();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(FromFile(fifo), nullptr);
    EXPECT_EQ(LoadImageA(nullptr, nullptr, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
}

// Every seed of the picture fuzz target: the valid pictures load (the icon as an icon), the
// broken and lying ones are refused. A new seed needs its line here.
TEST_F(GdiImages, FuzzSeedsLoadOrAreRefusedAsListed) {
    enum Outcome { REFUSED, BITMAP, ICON };
    const std::map<std::string, Outcome> seeds = {
        {"bad-depth.bmp", REFUSED},
        {"button-v4header.bmp", BITMAP},
        {"empty.bmp", REFUSED},
        {"gif-header.gif", REFUSED},
        {"gradient-24bit.bmp", BITMAP},
        {"gray.png", BITMAP},
        {"hand-made-1x1.png", REFUSED},
        {"huge-60000x60000.bmp", REFUSED},
        {"huge-60000x60000.png", REFUSED},
        {"icon.ico", ICON},
        {"interlaced.png", BITMAP},
        {"mono-1bit.bmp", BITMAP},
        {"offset-in-header.bmp", REFUSED},
        {"offset-in-palette.bmp", REFUSED},
        {"palette-4bit.bmp", BITMAP},
        {"palette-8bit.bmp", BITMAP},
        {"rgb.png", BITMAP},
        {"rgba.png", BITMAP},
        {"rle4-4x4.bmp", BITMAP},
        {"rle4-cut-1-byte.bmp", REFUSED},
        {"rle4-no-end-marker.bmp", REFUSED},
        {"rle8-4x4.bmp", BITMAP},
        {"rle8-cut-1-byte.bmp", REFUSED},
        {"rle8-imagemagick.bmp", BITMAP},
        {"rle8-no-end-marker.bmp", REFUSED},
        {"small.jpg", BITMAP},
        {"text.bmp", REFUSED},
        {"top-down-2x2.bmp", BITMAP},
        {"truncated-header.bmp", REFUSED},
        {"truncated-pixels.bmp", REFUSED},
        {"truncated.png", REFUSED},
        {"wide-1048577x1.bmp", REFUSED},
        {"zero-width.bmp", REFUSED},
        {"zero-width.png", REFUSED},
    };
    const std::filesystem::path corpus =
        std::filesystem::path(__FILE__).parent_path() / "../../fuzz/corpus/fuzz_load_image";
    size_t seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        const std::string name = entry.path().filename().string();
        const auto seed = seeds.find(name);
        ASSERT_NE(seed, seeds.end()) << name << " is not listed";
        ++seen;
        const std::string path = entry.path().string();
        HANDLE bitmap = LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
        HANDLE icon = LoadImageA(nullptr, path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE);
        EXPECT_EQ(bitmap != nullptr, seed->second == BITMAP) << name;
        EXPECT_EQ(icon != nullptr, seed->second != REFUSED) << name;
        if (bitmap)
            DeleteObject(bitmap);
        if (icon)
            DestroyIcon(static_cast<HICON>(icon));
    }
    EXPECT_EQ(seen, seeds.size()) << "a listed seed is missing from " << corpus;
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
