// Writes pictures as BMP files: 24-bit, or 8-/4-bit with a palette made for the picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// `rgb` holds 3 bytes per pixel, rows top first. `bits` is 24, 8 or 4; with 8 or 4 the
// colours are reduced to 256 or 16 by median cut. Returns false when the file cannot be
// written.
bool WriteBmp(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
              int bits);
