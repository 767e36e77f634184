// BMP files written byte by byte for the picture tests: plain, paletted and RLE pictures,
// with headers that may lie about where their pixels start.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

// A BMP with a 40-byte header: `palette` entries (0x00RRGGBB, their count written as the
// colours used) and then `pixels`, rows bottom-up as the format has them. `dataStart` is the
// pixel-data offset the file header declares; -1 declares where the palette ends. A later
// offset leaves a gap of zero bytes before the pixels; an earlier one is a lie, and the
// pixels still follow the palette.
inline QByteArray BmpFile(int32_t width, int32_t height, int bits, uint32_t compression,
                          const std::vector<uint32_t>& palette, const QByteArray& pixels,
                          int64_t dataStart = -1) {
    const int64_t headersEnd = 54 + 4 * static_cast<int64_t>(palette.size());
    const int64_t start = dataStart < 0 ? headersEnd : dataStart;
    const int64_t gap = start > headersEnd ? start - headersEnd : 0;
    QByteArray b;
    auto u16 = [&b](uint32_t v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    b.append("BM");
    u32(static_cast<uint32_t>(headersEnd + gap + pixels.size()));
    u32(0);
    u32(static_cast<uint32_t>(start));
    u32(40);
    u32(static_cast<uint32_t>(width));
    u32(static_cast<uint32_t>(height));
    u16(1);
    u16(static_cast<uint32_t>(bits));
    u32(compression);
    u32(static_cast<uint32_t>(pixels.size()));
    u32(2835);
    u32(2835);
    u32(static_cast<uint32_t>(palette.size()));
    u32(0);
    for (uint32_t rgb : palette)
        u32(rgb); // blue, green, red, 0 in the file
    b.append(QByteArray(static_cast<qsizetype>(gap), '\0'));
    b.append(pixels);
    return b;
}

// The bytes given as numbers, for pixel data written out by hand.
inline QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// Palette entries 0 black, 1 red, 2 green, 3 blue, and grey for the rest of `count`.
inline std::vector<uint32_t> FourColourPalette(size_t count) {
    std::vector<uint32_t> palette(count, 0x808080);
    const uint32_t first[] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    for (size_t i = 0; i < 4 && i < count; ++i)
        palette[i] = first[i];
    return palette;
}

// 4 x 4 RLE pixel data of the four-colour palette, bottom row first: row 0 red x 4; row 1
// green, blue, green given one by one (padded to an even length in RLE8), then a run of one
// blue; row 2 red red, then a jump up one row, where x 2 and 3 are blue; then the
// end-of-bitmap marker. `fourBits` writes it as RLE4 (two pixels a byte), else as RLE8.
inline QByteArray RlePixels(bool fourBits) {
    if (fourBits)
        return Bytes({4, 0x11, 0, 0}) +                   // bottom row: red x 4
               Bytes({0, 3, 0x23, 0x20, 1, 0x33, 0, 0}) + // green, blue, green; blue
               Bytes({2, 0x11, 0, 2, 0, 1}) +             // red red; jump up one row
               Bytes({2, 0x33, 0, 1});                    // blue blue at x 2; the end
    return Bytes({4, 1, 0, 0}) +                          // bottom row: red x 4
           Bytes({0, 3, 2, 3, 2, 0, 1, 3, 0, 0}) +        // green, blue, green, pad; blue
           Bytes({2, 1, 0, 2, 0, 1}) +                    // red red; jump up one row
           Bytes({2, 3, 0, 1});                           // blue blue at x 2; the end
}
