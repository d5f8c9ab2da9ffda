/*
 * Checks the conversions between calendar dates, tick counts, stored codes and ISO text, then a
 * clock that is moved by hand. Ticks count from the start of year 1, ten million to the second.
 * Conversions that can fail return an empty optional, so the tests dereference only results they
 * expect to exist.
 */
#include "engine/Clock.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Clock, CivilTicksKnownPoints) {
  EXPECT_EQ(*TicksFromCivil(1, 1, 1), 0);
  EXPECT_EQ(*TicksFromCivil(1970, 1, 1), 621'355'968'000'000'000);
  EXPECT_EQ(*TicksFromCivil(9999, 12, 31, 23, 59, 59) + kTicksPerSecond - 1, kMaxTicks);
  // 2024 is a leap year, so 29 February lies between the two dates.
  EXPECT_EQ(*TicksFromCivil(2024, 3, 1) - *TicksFromCivil(2024, 2, 28), 2 * kTicksPerDay);
  EXPECT_FALSE(TicksFromCivil(2023, 2, 29));
  EXPECT_FALSE(TicksFromCivil(0, 1, 1));
}

TEST(Clock, LocalCodeRoundTripAndItsMarks) {
  DateTime t{*TicksFromCivil(2026, 12, 22, 10, 0, 0) + 1234567, 120};
  int64_t code = ToLocalCode(t);
  EXPECT_LT(code, 0);  // bit 63 set: the stored text starts with a minus sign
  // The top two bits read binary 10: bit 63 set, bit 62 clear. The ticks take the 62 bits below.
  EXPECT_EQ(uint64_t(code) >> 62, 2u);
  auto back = FromLocalCode(code, 120);
  ASSERT_TRUE(back);
  // The code holds UTC ticks; the offset comes from the reader and affects only the local time,
  // here 120 minutes later.
  EXPECT_EQ(back->utcTicks, t.utcTicks);
  EXPECT_EQ(back->localTicks(), t.utcTicks + 120 * 60 * kTicksPerSecond);
  // survives the decimal text it is stored as
  EXPECT_EQ(FromLocalCode(std::stoll(std::to_string(code)), 0)->utcTicks, t.utcTicks);
}

TEST(Clock, InvalidCodesAreRefused) {
  const int64_t ticks = *TicksFromCivil(2026, 1, 1);
  const int64_t invalid[] = {
      ticks,                                           // bit 63 clear (an unmarked time)
      int64_t(uint64_t(ticks) | (3ull << 62)),         // bit 62 set
      int64_t((1ull << 63) | uint64_t(kMaxTicks + 1)), // past 9999-12-31
      0,
  };
  for (int64_t c : invalid) EXPECT_FALSE(FromLocalCode(c, 0)) << c;
  // The largest tick count is still accepted; one more, in the list above, is refused.
  EXPECT_TRUE(FromLocalCode(int64_t((1ull << 63) | uint64_t(kMaxTicks)), 0));
}

TEST(Clock, IsoParse) {
  EXPECT_EQ(ParseLocalIso("2026-12-22T10:00:00"), TicksFromCivil(2026, 12, 22, 10));
  EXPECT_EQ(ParseLocalIso("2026-12-22"), TicksFromCivil(2026, 12, 22));
  EXPECT_EQ(*ParseLocalIso("2026-12-22T10:00:00.5"), *TicksFromCivil(2026, 12, 22, 10) + 5'000'000);
  for (const char* bad : {"", "2026-13-01", "2026-02-30T00:00:00", "2026-12-22T25:00:00",
                          "2026-12-22T10:00", "2026/12/22", "2026-12-22T10:00:00Z", "x026-12-22"})
    EXPECT_FALSE(ParseLocalIso(bad)) << bad;
  // The year keeps its leading zero, so the text stays four digits wide and parses again.
  EXPECT_EQ(FormatLocalIso(*ParseLocalIso("0999-01-31T23:05:09")), "0999-01-31T23:05:09");
}

TEST(Clock, ManualClockMovesWithGameTimeOnly) {
  ManualClock c;
  const int64_t start = c.Now().utcTicks;
  EXPECT_EQ(FormatLocalIso(c.Now().localTicks()), "2026-01-01T12:00:00");
  for (int i = 0; i < 60; ++i) c.Advance(1.0 / 60);
  // A frame is 166,666.67 ticks. Cutting off the fraction each time would end 40 ticks short, so
  // the clock has to carry it to stay within 2.
  EXPECT_NEAR(double(c.Now().utcTicks - start), double(kTicksPerSecond), 2);
  c.SetLocal(*ParseLocalIso("2026-06-01T08:00:00"), 60);
  // 08:00 local at an offset of 60 minutes is 07:00 UTC.
  EXPECT_EQ(c.Now().utcTicks, *ParseLocalIso("2026-06-01T07:00:00"));
  EXPECT_EQ(c.UtcOffsetMinutes(), 60);
}

}  // namespace
}  // namespace engine
