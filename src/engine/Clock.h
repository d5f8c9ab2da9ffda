#pragma once
// Wall-clock time for the game: date-time values, their 64-bit local codes (as stored in
// the preferences) and an injectable clock.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

constexpr int64_t kTicksPerSecond = 10'000'000;                  // 100 ns ticks
constexpr int64_t kTicksPerDay = kTicksPerSecond * 86'400;
constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;         // 9999-12-31 23:59:59.9999999

struct DateTime {
  int64_t utcTicks = 0;      // 100 ns ticks since 0001-01-01 00:00 UTC
  int utcOffsetMinutes = 0;  // local = utc + offset
  int64_t localTicks() const { return utcTicks + int64_t(utcOffsetMinutes) * 60 * kTicksPerSecond; }
};

// Ticks of a calendar date-time (proleptic Gregorian), or none when out of range.
std::optional<int64_t> TicksFromCivil(int year, int month, int day, int hour = 0, int minute = 0,
                                      int second = 0);

// Local code: bit 63 set, bit 62 clear, bits 0..61 the UTC ticks. As a signed number it is
// negative.
int64_t ToLocalCode(const DateTime&);
// None when bit 63 is clear, bit 62 is set or the ticks lie past 9999-12-31.
std::optional<DateTime> FromLocalCode(int64_t code, int utcOffsetMinutes);
// "YYYY-MM-DDTHH:MM:SS" (optionally ".fffffff" fraction) -> local ticks; none when malformed.
std::optional<int64_t> ParseLocalIso(std::string_view);
// Local ticks -> "YYYY-MM-DDTHH:MM:SS".
std::string FormatLocalIso(int64_t localTicks);

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime Now() const = 0;
  virtual int UtcOffsetMinutes() const = 0;
  // Game time passed; the World calls it every frame. Clocks that follow real time ignore it.
  virtual void Advance(double /*seconds*/) {}
};

// Starts at 2026-01-01T12:00:00 local, offset 0, unless set; moves only with Advance.
class ManualClock : public Clock {
 public:
  ManualClock();
  DateTime Now() const override;
  int UtcOffsetMinutes() const override { return offset_; }
  void Advance(double seconds) override;
  void SetLocal(int64_t localTicks, int offsetMinutes);
  void SetUtc(int64_t utcTicks) { utcTicks_ = utcTicks; fraction_ = 0; }

 private:
  int64_t utcTicks_;
  double fraction_ = 0;  // sub-tick remainder, so many small steps add up exactly
  int offset_ = 0;
};

// The machine's clock, for the real program.
class SystemClock : public Clock {
 public:
  DateTime Now() const override;
  int UtcOffsetMinutes() const override;
};

}  // namespace engine
