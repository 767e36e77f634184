// Tests of the PNG encoder and of the icon drawing at the theme's sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "icon_drawing.h"
#include "png_writer.h"

namespace {

uint32_t Big32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

struct Chunk {
    std::string type;
    std::vector<uint8_t> data;
};

// Splits a PNG file into its chunks, failing the test on a bad signature or CRC.
std::vector<Chunk> ReadChunks(const std::vector<uint8_t>& png) {
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<Chunk> chunks;
    EXPECT_GE(png.size(), 8u);
    EXPECT_EQ(0, std::memcmp(png.data(), signature, 8));
    size_t at = 8;
    while (at + 12 <= png.size()) {
        uint32_t length = Big32(png, at);
        EXPECT_LE(at + 12 + length, png.size());
        if (at + 12 + length > png.size())
            break;
        Chunk c{std::string(png.begin() + at + 4, png.begin() + at + 8),
                std::vector<uint8_t>(png.begin() + at + 8, png.begin() + at + 8 + length)};
        EXPECT_EQ(Big32(png, at + 8 + length), Crc32(png.data() + at + 4, length + 4)) << c.type;
        chunks.push_back(c);
        at += 12 + length;
    }
    EXPECT_EQ(at, png.size()) << "bytes after the last chunk";
    return chunks;
}

// Unpacks a zlib stream made only of stored deflate blocks and checks its Adler-32.
std::vector<uint8_t> Unstore(const std::vector<uint8_t>& z) {
    std::vector<uint8_t> out;
    EXPECT_EQ(0, (z[0] << 8 | z[1]) % 31) << "zlib header check bits";
    EXPECT_EQ(8, z[0] & 0x0F) << "deflate";
    size_t at = 2;
    bool last = false;
    while (!last && at + 5 <= z.size()) {
        last = z[at] & 1;
        EXPECT_EQ(0, (z[at] >> 1) & 3) << "stored block";
        unsigned len = z[at + 1] | z[at + 2] << 8, nlen = z[at + 3] | z[at + 4] << 8;
        EXPECT_EQ(len, ~nlen & 0xFFFFu);
        at += 5;
        if (at + len > z.size())
            break;
        out.insert(out.end(), z.begin() + at, z.begin() + at + len);
        at += len;
    }
    EXPECT_TRUE(last) << "no final block";
    EXPECT_EQ(at + 4, z.size());
    if (at + 4 == z.size()) {
        EXPECT_EQ(Big32(z, at), Adler32(out.data(), out.size()));
    }
    return out;
}

std::vector<uint8_t> Pattern(int width, int height) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<uint8_t>(i * 7 + i / 255);
    return rgb;
}

// A 24-bit BMP as picgen writes it: rows bottom first, blue-green-red, padded to 4 bytes.
bool ReadBmp24(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgb) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), {});
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M')
        return false;
    auto le32 = [&](size_t at) {
        return int32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
    };
    int32_t offset = le32(10), w = le32(18), h = le32(22);
    if ((b[28] | b[29] << 8) != 24 || w <= 0 || h <= 0)
        return false;
    size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t(3);
    if (b.size() < offset + stride * h)
        return false;
    rgb->assign(static_cast<size_t>(w) * h * 3, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                (*rgb)[(static_cast<size_t>(y) * w + x) * 3 + c] =
                    b[offset + (h - 1 - y) * stride + x * 3 + (2 - c)];
    *width = w, *height = h;
    return true;
}

} // namespace

TEST(PngChecksums, MatchTheAlgorithmsCheckValues) {
    const char* digits = "123456789";
    EXPECT_EQ(0xCBF43926u, Crc32(reinterpret_cast<const uint8_t*>(digits), 9));
    const char* word = "Wikipedia";
    EXPECT_EQ(0x11E60398u, Adler32(reinterpret_cast<const uint8_t*>(word), 9));
    EXPECT_EQ(1u, Adler32(nullptr, 0));
    // Continuing a CRC over a second piece gives the CRC of the whole.
    uint32_t part = Crc32(reinterpret_cast<const uint8_t*>(digits), 4);
    EXPECT_EQ(0xCBF43926u, Crc32(reinterpret_cast<const uint8_t*>(digits) + 4, 5, part));
}

TEST(PngEncoder, RowsSurviveTheStoredBlocksAtEverySize) {
    // 1 x 1, a row of odd length, and one large enough to need several stored blocks.
    struct Case {
        int width, height;
    } cases[] = {{1, 1}, {7, 3}, {256, 256}};
    for (Case c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        std::vector<uint8_t> rgb = Pattern(c.width, c.height);
        std::vector<Chunk> chunks = ReadChunks(EncodePng(c.width, c.height, rgb));
        ASSERT_EQ(3u, chunks.size());
        EXPECT_EQ("IHDR", chunks[0].type);
        EXPECT_EQ("IDAT", chunks[1].type);
        EXPECT_EQ("IEND", chunks[2].type);
        ASSERT_EQ(13u, chunks[0].data.size());
        EXPECT_EQ(uint32_t(c.width), Big32(chunks[0].data, 0));
        EXPECT_EQ(uint32_t(c.height), Big32(chunks[0].data, 4));
        EXPECT_EQ(8, chunks[0].data[8]); // bit depth
        EXPECT_EQ(2, chunks[0].data[9]); // RGB

        std::vector<uint8_t> raw = Unstore(chunks[1].data);
        size_t row = static_cast<size_t>(c.width) * 3;
        ASSERT_EQ((row + 1) * c.height, raw.size());
        for (int y = 0; y < c.height; ++y) {
            EXPECT_EQ(0, raw[y * (row + 1)]) << "filter of row " << y;
            EXPECT_TRUE(std::equal(rgb.begin() + y * row, rgb.begin() + (y + 1) * row,
                                   raw.begin() + y * (row + 1) + 1))
                << "row " << y;
        }
    }
}

TEST(PngEncoder, WriteRefusesPixelsThatDoNotMatchTheSizeOrAnUnwritablePath) {
    EXPECT_FALSE(WritePng(testing::TempDir() + "/short.png", 2, 2, std::vector<uint8_t>(11)));
    EXPECT_FALSE(WritePng(testing::TempDir() + "/empty.png", 0, 0, {}));
    EXPECT_FALSE(WritePng("/nonexistent-folder/icon.png", 1, 1, {1, 2, 3}));
    std::string path = testing::TempDir() + "/one.png";
    ASSERT_TRUE(WritePng(path, 1, 1, {10, 20, 30}));
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(EncodePng(1, 1, {10, 20, 30}), file);
    std::remove(path.c_str());
}

TEST(GravityIcon, SmallSizesAreTheResourceIconsPixelForPixel) {
    for (int size : {16, 32}) {
        SCOPED_TRACE(size);
        int w = 0, h = 0;
        std::vector<uint8_t> resource;
        ASSERT_TRUE(
            ReadBmp24(std::string(RESOURCE_PICTURES) + "/icon" + std::to_string(size) + ".bmp", &w,
                      &h, &resource));
        ASSERT_EQ(size, w);
        ASSERT_EQ(size, h);
        EXPECT_EQ(resource, GravityIcon(size).ToBytes());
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
