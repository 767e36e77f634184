// What a recording holds, read back with FFmpeg's libraries as a player reads it: the video's
// codec, size, frames (each decoded) and length, and a PNG picture's pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct VideoFacts {
    std::string codec;    // "h264", "vp9"; empty when the file could not be opened
    int width = 0;        // px
    int height = 0;       // px
    int64_t packets = 0;  // of the video stream
    int64_t decoded = 0;  // frames that came out of the decoder
    double seconds = 0.0; // from the first frame's start to the last frame's end
    bool clean = false;   // read to its end and decoded without an error
};

VideoFacts ProbeVideo(const std::string& path);

// A PNG file's pixels as 0x00RRGGBB values, top row first; empty when it does not decode.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};
Picture DecodePng(const std::string& path);
