// A picture file for the tests of the background: a small 24-bit BMP of one colour.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/api.h"

// Writes it into the test's temporary folder as "<process id>_<name>" and returns its path.
inline std::string WriteBmp(const std::string& name, BYTE r, BYTE g, BYTE b) {
    const int w = 4, h = 4, row = 12, pixels = row * h;
    unsigned char header[54] = {'B', 'M'};
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            header[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    put32(2, 54 + pixels);
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    header[26] = 1;
    header[28] = 24;
    put32(34, pixels);
    std::string path = ::testing::TempDir() + std::to_string(::getpid()) + "_" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f == nullptr)
        return path;
    std::fwrite(header, 1, sizeof header, f);
    for (int i = 0; i < w * h; ++i) {
        unsigned char bgr[3] = {b, g, r};
        std::fwrite(bgr, 1, 3, f);
    }
    std::fclose(f);
    return path;
}
