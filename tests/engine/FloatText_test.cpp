// The web's number text must match the native library's exactly: stored records travel between them.
#include "engine/FloatText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Without a format or precision, to_chars writes the shortest text that reads back as the same
// float. It adds no terminating zero, so the returned pointer marks the end.
std::string Native(float v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Copies the bits instead of converting the number, so random integers reach subnormals,
// infinities and NaNs as well as ordinary values.
float FromBits(uint32_t b) {
  float f;
  std::memcpy(&f, &b, sizeof f);
  return f;
}

TEST(FloatText, ShortestMatchesToCharsEverywhere) {
  std::vector<float> cases{0.0f, -0.0f, 1.0f, 100.03215f, 1e20f, 1e15f, 1e14f, 1e13f, 1.5e-7f, 1e-4f, 0.001f,
                           123456789.0f, 16777216.0f, 16777217.0f, 0.1f, 2.5f, -7.75f,
                           std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                           std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity()};
  // Covers the decimal exponents of float from end to end: 1e-45 rounds to the smallest subnormal,
  // and 1e38 is just below the maximum.
  for (int e = -45; e <= 38; ++e) cases.push_back(std::strtof(("1e" + std::to_string(e)).c_str(), nullptr));
  for (uint32_t i = 0; i < 200000; ++i) cases.push_back(static_cast<float>(i) * 0.25f);  // board-like values
  // The fixed seed repeats the same values on each run, so a failure can be reproduced.
  std::mt19937 rng(7);
  for (int i = 0; i < 2000000; ++i) {
    const float f = FromBits(rng());
    if (!std::isnan(f)) cases.push_back(f);
  }
  int mismatches = 0;
  for (float f : cases) {
    const std::string ours = engine::ShortestText(f), theirs = Native(f);
    // The counter rises only on a mismatch, and just the first ten are printed; the total is
    // checked after the loop.
    if (ours != theirs && ++mismatches <= 10) ADD_FAILURE() << "bits " << std::hex << *reinterpret_cast<uint32_t*>(&f)
                                                            << ": " << ours << " vs " << theirs;
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(FloatText, ParseMatchesFromChars) {
  // Many inputs are only partly numbers. "12abc" must stop after 12, "1e" after the 1, and "0x10"
  // after the first 0, while a leading space or plus sign is refused.
  const std::vector<std::string> inputs{
      "0", "-0", "1", "100.03215", "1e20", "1.5e-07", ".5", "5.", "-.5e1", "1e", "1e+", "1e-x", "12abc", "+1", " 1",
      "0x10", "-", ".", "", "inf", "-inf", "INFINITY", "infinit", "nan", "nan(123)", "nan(", "1e400", "-1e400",
      "1e-400", "4.9e-324", "2e-324", "1e-310", "3.4028235e38", "3.4028236e38", "3.5e38", "1e39", "1e-45",
      "1e-46", "7e-46", "1.17549435e-38", "123456789012345678901234567890", "0.000000000000000000000000000001"};
  for (const std::string& s : inputs) {
    const char* first = s.data();
    const char* last = s.data() + s.size();
    {
      // No input reads as -1, so the value shows whether a failed parse wrote to its output.
      double ours = -1, theirs = -1;
      const auto a = engine::ParseNumber(first, last, ours);
      const auto b = std::from_chars(first, last, theirs);
      EXPECT_EQ(a.ptr - first, b.ptr - first) << "double \"" << s << "\"";
      EXPECT_EQ(a.ec, b.ec) << "double \"" << s << "\"";
      // NaN never equals itself, so its value is skipped; the end pointer and error code have been
      // compared already.
      if (b.ec == std::errc() && !std::isnan(theirs)) {
        EXPECT_EQ(ours, theirs) << "double \"" << s << "\"";
        // Equality treats -0 and 0 as the same, so the sign is compared separately.
        EXPECT_EQ(std::signbit(ours), std::signbit(theirs)) << "double \"" << s << "\"";
      }
      if (b.ec != std::errc()) EXPECT_EQ(ours, -1) << "double \"" << s << "\" must stay untouched";
    }
    {
      // Float needs its own pass because its range is smaller: 1e39 is a valid double but out of
      // range here.
      float ours = -1, theirs = -1;
      const auto a = engine::ParseNumber(first, last, ours);
      const auto b = std::from_chars(first, last, theirs);
      EXPECT_EQ(a.ptr - first, b.ptr - first) << "float \"" << s << "\"";
      EXPECT_EQ(a.ec, b.ec) << "float \"" << s << "\"";
      if (b.ec == std::errc() && !std::isnan(theirs)) EXPECT_EQ(ours, theirs) << "float \"" << s << "\"";
    }
  }
}

TEST(FloatText, ShortestReadsBack) {
  std::mt19937 rng(11);
  for (int i = 0; i < 200000; ++i) {
    const float f = FromBits(rng());
    if (!std::isfinite(f)) continue;
    const std::string s = engine::ShortestText(f);
    float back = 0;
    const auto r = engine::ParseNumber(s.data(), s.data() + s.size(), back);
    ASSERT_EQ(r.ec, std::errc()) << s;
    // The whole text must be used up; stopping early could still give a close value.
    ASSERT_EQ(r.ptr, s.data() + s.size()) << s;
    ASSERT_EQ(back, f) << s;
  }
}

}  // namespace
