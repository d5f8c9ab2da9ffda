/*
 * Undoes a PNG one layer at a time: the chunks, the zlib stream joined from their IDAT data, then
 * the filter byte in front of each pixel row. ReadStoredPng loads a file and passes its bytes to
 * DecodeStoredPng, which stops at the first mismatch, writes the reason through why and returns
 * nullopt; on success why stays untouched. Rows keep the file's top-first order in RgbImage, and
 * AtBottomLeft flips y on lookup.
 */
#pragma once
// Reads back the screenshots the game writes (8-bit RGB, stored deflate blocks), checking every
// chunk's CRC and the zlib checksum, so a test sees exactly the pixels that were saved.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/PngWriter.h"

struct RgbImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // rows top first
  // Pixel in the game's coordinates: origin bottom-left.
  const uint8_t* AtBottomLeft(int x, int y) const { return &rgb[(static_cast<size_t>(height - 1 - y) * width + x) * 3]; }
};

inline uint32_t Be32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// nullopt (with *why) when the bytes are not such a PNG.
inline std::optional<RgbImage> DecodeStoredPng(const std::vector<uint8_t>& png, std::string* why) {
  auto fail = [&](const std::string& m) {
    *why = m;
    return std::optional<RgbImage>();
  };
  static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (png.size() < 8 || !std::equal(kSig, kSig + 8, png.begin())) return fail("no PNG signature");
  RgbImage img;
  std::vector<uint8_t> z;
  bool ended = false;
  for (size_t i = 8; i + 12 <= png.size() && !ended;) {
    const uint32_t n = Be32(&png[i]);
    if (i + 12 + n > png.size()) return fail("chunk runs past the end");
    const std::string type(png.begin() + i + 4, png.begin() + i + 8);
    const uint8_t* data = &png[i + 8];
    // The CRC covers the four type letters and the data but not the length, hence n + 4 bytes from
    // i + 4.
    if (platform::Crc32(&png[i + 4], n + 4) != Be32(&png[i + 8 + n])) return fail("bad CRC in " + type);
    if (type == "IHDR") {
      img.width = static_cast<int>(Be32(data));
      img.height = static_cast<int>(Be32(data + 4));
      if (data[8] != 8 || data[9] != 2 || data[12] != 0) return fail("not 8-bit RGB without interlace");
    } else if (type == "IDAT") {
      // A PNG may split its zlib stream over several IDAT chunks at any byte, so they are joined
      // before the stream is read.
      z.insert(z.end(), data, data + n);
    } else if (type == "IEND") {
      ended = true;
    }
    i += 12 + n;
  }
  if (!ended || img.width <= 0 || img.height <= 0) return fail("no IHDR or IEND");
  // Read as one big-endian number, the two header bytes must divide by 31: 0x78 0x01 is 30721 = 31
  // * 991.
  if (z.size() < 6 || (z[0] * 256 + z[1]) % 31 != 0) return fail("bad zlib header");
  std::vector<uint8_t> raw;
  size_t p = 2;
  for (bool last = false; !last;) {
    if (p + 5 > z.size()) return fail("deflate data cut short");
    last = z[p] & 1;
    // Bit 0 marks the last block and the two bits above it the type, 0 for stored. The rest of the
    // byte is padding, as a stored block's lengths start on a byte boundary.
    if ((z[p] >> 1) != 0) return fail("only stored blocks are read here");
    const size_t len = z[p + 1] | (z[p + 2] << 8);
    const size_t nlen = z[p + 3] | (z[p + 4] << 8);
    if ((len ^ 0xFFFF) != nlen) return fail("stored block length check fails");
    p += 5;
    if (p + len > z.size()) return fail("stored block runs past the end");
    raw.insert(raw.end(), z.begin() + p, z.begin() + p + len);
    p += len;
  }
  if (p + 4 > z.size() || Be32(&z[p]) != platform::Adler32(raw.data(), raw.size())) return fail("bad Adler-32");
  // One filter byte leads each row, so a 200-pixel row takes 601 bytes in raw and 600 in rgb.
  const size_t row = static_cast<size_t>(img.width) * 3;
  if (raw.size() != (row + 1) * img.height) return fail("pixel data has the wrong size");
  img.rgb.reserve(row * img.height);
  for (int y = 0; y < img.height; ++y) {
    if (raw[y * (row + 1)] != 0) return fail("a row uses a filter");
    img.rgb.insert(img.rgb.end(), raw.begin() + y * (row + 1) + 1, raw.begin() + (y + 1) * (row + 1));
  }
  return img;
}

inline std::optional<RgbImage> ReadStoredPng(const std::filesystem::path& file, std::string* why) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    *why = "cannot open " + file.string();
    return std::nullopt;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return DecodeStoredPng(bytes, why);
}
