// One picture of a recording in memory: 32-bit pixels, blue, green, red and an unused byte in
// that order, the top row first, rows of width * 4 bytes without padding.
#pragma once

#include <cstdint>
#include <vector>

struct FrameBuffer {
    int width = 0;               // px
    int height = 0;              // px
    std::vector<uint8_t> pixels; // width * height * 4 bytes

    uint8_t* Row(int y) { return pixels.data() + static_cast<size_t>(y) * width * 4; }
    const uint8_t* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * width * 4; }
};
