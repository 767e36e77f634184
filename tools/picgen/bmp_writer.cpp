// BMP files: headers, rows bottom first padded to 4 bytes, median-cut palettes.
#include "bmp_writer.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

using Colour = std::array<uint8_t, 3>;

// BMP fields are little-endian, so the low byte goes first; Put32 builds on this by writing its
// low half first.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Splits the box with the widest channel range at its median until `count` boxes exist;
// each box's mean is a palette colour.
std::vector<Colour> MedianCut(std::vector<Colour> colours, size_t count) {
    // A half-open range of the colours array. The boxes always split the whole array without gaps,
    // so sorting inside one leaves the others untouched.
    struct Box {
        size_t begin, end;
    };
    std::vector<Box> boxes{{0, colours.size()}};
    // Returns the widest spread of the box and stores its channel. Starting at -1 makes even a box
    // of one colour set a channel, and on a tie the earlier channel stays.
    auto range = [&](const Box& b, int* channel) {
        int best = -1;
        for (int c = 0; c < 3; ++c) {
            uint8_t lo = 255, hi = 0;
            for (size_t i = b.begin; i < b.end; ++i)
                lo = std::min(lo, colours[i][c]), hi = std::max(hi, colours[i][c]);
            if (hi - lo > best)
                best = hi - lo, *channel = c;
        }
        return best;
    };
    while (boxes.size() < count) {
        int bestChannel = 0, bestRange = 0;
        // The index past the last box means "none found"; only a box with a spread above 0
        // replaces it.
        size_t bestBox = boxes.size();
        for (size_t i = 0; i < boxes.size(); ++i) {
            int channel = 0;
            int r = boxes[i].end - boxes[i].begin > 1 ? range(boxes[i], &channel) : 0;
            if (r > bestRange)
                bestRange = r, bestBox = i, bestChannel = channel;
        }
        if (bestBox == boxes.size())
            break; // every box holds one colour
        Box b = boxes[bestBox];
        auto first = colours.begin() + b.begin, last = colours.begin() + b.end;
        std::sort(first, last, [&](const Colour& x, const Colour& y) {
            // Comparing whole colours on a tie leaves only identical colours as equals, so the
            // result does not depend on how std::sort orders equal elements.
            return x[bestChannel] != y[bestChannel] ? x[bestChannel] < y[bestChannel] : x < y;
        });
        // Splits by pixel count, not by colour value, so frequent colours earn more palette
        // entries. The chosen box has at least two pixels, so neither half is empty: {10, 15}
        // becomes {10, 12} and {12, 15}.
        size_t mid = b.begin + (b.end - b.begin) / 2;
        boxes[bestBox] = {b.begin, mid};
        boxes.push_back({mid, b.end});
    }
    std::vector<Colour> palette;
    for (const Box& b : boxes) {
        uint64_t sum[3] = {0, 0, 0};
        for (size_t i = b.begin; i < b.end; ++i)
            for (int c = 0; c < 3; ++c)
                sum[c] += colours[i][c];
        // Keeps the division valid for an empty box, which arises when there are no colours at
        // all.
        size_t n = std::max<size_t>(b.end - b.begin, 1);
        palette.push_back({uint8_t(sum[0] / n), uint8_t(sum[1] / n), uint8_t(sum[2] / n)});
    }
    return palette;
}

// Weighted squared distance in which green counts most. It is at most 9 * 255 * 255 = 585225,
// below the starting 1 << 30, so the first entry is always taken; on a tie the lower index stays.
int Nearest(const std::vector<Colour>& palette, const Colour& c) {
    int best = 0, bestDist = 1 << 30;
    for (size_t i = 0; i < palette.size(); ++i) {
        int dr = palette[i][0] - c[0], dg = palette[i][1] - c[1], db = palette[i][2] - c[2];
        int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (d < bestDist)
            bestDist = d, best = static_cast<int>(i);
    }
    return best;
}

} // namespace

bool WriteBmp(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
              int bits) {
    if ((bits != 24 && bits != 8 && bits != 4) || width <= 0 || height <= 0 ||
        rgb.size() != size_t(width) * height * 3)
        return false;
    std::vector<Colour> pixels(size_t(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};

    std::vector<Colour> palette;
    std::vector<int> index;
    if (bits != 24) {
        // MedianCut sorts its own copy, so pixels keeps the picture order that the index loop
        // needs.
        palette = MedianCut(pixels, size_t(1) << bits);
        // Fills up with black when the picture has too few colours: three colours at 4 bits leave
        // 13 black entries.
        palette.resize(size_t(1) << bits);
        std::vector<int> cache(1 << 18, -1); // nearest entry per 6-bit-per-channel colour
        index.resize(pixels.size());
        for (size_t i = 0; i < pixels.size(); ++i) {
            const Colour& c = pixels[i];
            // Colours that agree in the upper six bits of each channel share the entry found for
            // the first of them: (200, 100, 50) and (203, 103, 51) both give key 206412.
            int key = (c[0] >> 2) << 12 | (c[1] >> 2) << 6 | (c[2] >> 2);
            if (cache[key] < 0)
                cache[key] = Nearest(palette, c);
            index[i] = cache[key];
        }
    }

    // Rounds the row up to whole 32-bit words: width 5 at 24 bits is 120 bits, so 4 words or 16
    // bytes, the last one padding.
    size_t rowBytes = ((size_t(width) * bits + 31) / 32) * 4;
    size_t paletteBytes = palette.size() * 4;
    // File header, info header and palette come before the pixels: 54 bytes at 24 bits, where the
    // palette is empty, and 54 + 1024 = 1078 at 8 bits.
    size_t offset = 14 + 40 + paletteBytes;
    std::vector<uint8_t> out;
    out.reserve(offset + rowBytes * height);
    out.push_back('B');
    out.push_back('M');
    Put32(out, uint32_t(offset + rowBytes * height));
    Put32(out, 0);
    Put32(out, uint32_t(offset));
    Put32(out, 40);
    Put32(out, uint32_t(width));
    Put32(out, uint32_t(height)); // positive: rows stored bottom first
    Put16(out, 1);
    Put16(out, uint16_t(bits));
    Put32(out, 0); // no compression
    Put32(out, uint32_t(rowBytes * height));
    Put32(out, 2835); // 72 dpi
    Put32(out, 2835);
    Put32(out, uint32_t(palette.size()));
    Put32(out, 0);
    for (const Colour& c : palette) {
        // Palette entries, like 24-bit pixels, are stored blue first; the fourth byte is reserved.
        out.push_back(c[2]);
        out.push_back(c[1]);
        out.push_back(c[0]);
        out.push_back(0);
    }
    for (int y = height - 1; y >= 0; --y) {
        // The zero fill supplies the padding and is needed by the 4-bit case, which ORs two pixels
        // into each byte.
        std::vector<uint8_t> row(rowBytes, 0);
        for (int x = 0; x < width; ++x) {
            size_t i = size_t(y) * width + x;
            if (bits == 24) {
                row[3 * x] = pixels[i][2];
                row[3 * x + 1] = pixels[i][1];
                row[3 * x + 2] = pixels[i][0];
            } else if (bits == 8) {
                row[x] = uint8_t(index[i]);
            } else {
                // The even pixel takes the high half of the byte: x = 4 goes to the upper and x =
                // 5 to the lower four bits of row[2].
                row[x / 2] |= uint8_t(index[i] << (x % 2 ? 0 : 4));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}
