// Writes 8-bit RGB pictures as PNG files with stored (uncompressed) deflate blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// CRC-32 of the PNG chunks (polynomial 0xEDB88320), continued from `crc`.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
// Adler-32 checksum that closes a zlib stream.
uint32_t Adler32(const uint8_t* data, size_t size);

// The whole file in memory: signature, IHDR, one IDAT, IEND. `rgb` holds 3 bytes per
// pixel, rows top first; it must hold exactly width * height pixels.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgb);
// Returns false when the file cannot be written (or the pixels do not match the size).
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);
