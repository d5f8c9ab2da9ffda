#pragma once
// A small PNG encoder for screenshots: 8-bit RGB, unfiltered rows, zlib stored blocks.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
uint32_t Adler32(const uint8_t* data, size_t size);

// rgb: width * height * 3 bytes, rows top first.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgb);
// Writes the file; false (and *error) when the image is malformed or the file cannot be written.
bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgb,
              std::string* error = nullptr);

}  // namespace platform
