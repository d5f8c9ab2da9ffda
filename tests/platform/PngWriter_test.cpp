/*
 * Checks the PNG encoder against known checksum values, against the decoder in PngFile.h, and with
 * input it must refuse. The round trip compares every byte, so a mistake in block splitting, row
 * order or chunk layout shows up as a decode failure or a pixel difference.
 */
#include "platform/PngWriter.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/PngFile.h"

namespace {

TEST(PngWriter, ChecksumsMatchTheirReferenceValues) {
  const char* check = "123456789";
  EXPECT_EQ(platform::Crc32(reinterpret_cast<const uint8_t*>(check), 9), 0xCBF43926u);
  const char* wiki = "Wikipedia";
  EXPECT_EQ(platform::Adler32(reinterpret_cast<const uint8_t*>(wiki), std::strlen(wiki)), 0x11E60398u);
}

TEST(PngWriter, PixelsSurviveARoundTripAcrossSeveralStoredBlocks) {
  // 200 x 120 RGB is 72,120 bytes of rows: more than one 65,535-byte stored block.
  const int w = 200, h = 120;
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>((i * 7919) >> 3);
  std::string why;
  auto img = DecodeStoredPng(platform::EncodePng(w, h, rgb), &why);
  ASSERT_TRUE(img) << why;
  EXPECT_EQ(img->width, w);
  EXPECT_EQ(img->height, h);
  EXPECT_EQ(img->rgb, rgb);
}

TEST(PngWriter, RefusesPixelsThatDoNotMatchTheSize) {
  // One byte short of 4 * 4 * 3 = 48; an empty result is how EncodePng reports a refusal.
  EXPECT_TRUE(platform::EncodePng(4, 4, std::vector<uint8_t>(4 * 4 * 3 - 1)).empty());
  EXPECT_TRUE(platform::EncodePng(0, 4, {}).empty());
  std::string error;
  EXPECT_FALSE(platform::WritePng("/nonexistent-dir/x.png", 1, 1, {1, 2, 3}, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
