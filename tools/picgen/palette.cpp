// Median cut over the picture's pixels.
#include "palette.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

using Colour = std::array<uint8_t, 3>;

struct Box {
    size_t begin, end; // a range of the sorted pixel colours
};

// The widest channel of the box and its range of values.
int WidestChannel(const std::vector<Colour>& colours, const Box& b, int* range) {
    int channel = 0;
    *range = -1;
    for (int c = 0; c < 3; ++c) {
        uint8_t lo = 255, hi = 0;
        for (size_t i = b.begin; i < b.end; ++i)
            lo = std::min(lo, colours[i][c]), hi = std::max(hi, colours[i][c]);
        if (hi - lo > *range)
            *range = hi - lo, channel = c;
    }
    return channel;
}

// Sorts the box along `channel` and returns where to cut it: the change of value on that
// channel nearest the median, so that one colour never ends up in two boxes.
size_t Cut(std::vector<Colour>& colours, const Box& b, int channel) {
    std::sort(colours.begin() + b.begin, colours.begin() + b.end,
              [channel](const Colour& x, const Colour& y) {
                  return x[channel] != y[channel] ? x[channel] < y[channel] : x < y;
              });
    size_t mid = b.begin + (b.end - b.begin) / 2;
    auto differs = [&](size_t i) { return colours[i - 1][channel] != colours[i][channel]; };
    // The channel spans more than one value, so a change exists in (begin, end).
    for (size_t d = 0;; ++d) {
        if (d < mid - b.begin && differs(mid - d))
            return mid - d;
        if (mid + d < b.end && differs(mid + d))
            return mid + d;
    }
}

} // namespace

QList<QRgb> MedianCutPalette(const QImage& picture, int count) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    std::vector<Colour> colours;
    colours.reserve(size_t(rgb.width()) * rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            colours.push_back(
                {uint8_t(qRed(row[x])), uint8_t(qGreen(row[x])), uint8_t(qBlue(row[x]))});
    }
    std::vector<Box> boxes;
    if (!colours.empty())
        boxes.push_back({0, colours.size()});
    while (boxes.size() < size_t(count)) {
        // Split the box whose widest channel spans the most; a box of one colour spans 0.
        int bestRange = 0, bestChannel = 0;
        size_t best = boxes.size();
        for (size_t i = 0; i < boxes.size(); ++i) {
            int range = 0;
            int channel = WidestChannel(colours, boxes[i], &range);
            if (range > bestRange)
                bestRange = range, bestChannel = channel, best = i;
        }
        if (best == boxes.size())
            break; // every box holds one colour
        Box b = boxes[best];
        size_t cut = Cut(colours, b, bestChannel);
        boxes[best] = {b.begin, cut};
        boxes.push_back({cut, b.end});
    }
    QList<QRgb> palette;
    for (const Box& b : boxes) {
        uint64_t sum[3] = {0, 0, 0};
        for (size_t i = b.begin; i < b.end; ++i)
            for (int c = 0; c < 3; ++c)
                sum[c] += colours[i][c];
        const uint64_t n = b.end - b.begin, half = n / 2; // rounded mean
        palette.push_back(
            qRgb(int((sum[0] + half) / n), int((sum[1] + half) / n), int((sum[2] + half) / n)));
    }
    while (palette.size() < count)
        palette.push_back(qRgb(0, 0, 0));
    return palette;
}
