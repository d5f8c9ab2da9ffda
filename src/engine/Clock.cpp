/*
 * Converts calendar dates, ISO text and 64-bit local codes to and from tick counts, and supplies a
 * manual and a system clock. Dates pass through a day count from 0001-01-01, to which the time of
 * day is added in ticks. The parser hands its fields to TicksFromCivil, so the range checks live
 * in one place.
 */
#include "engine/Clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace engine {

namespace {
constexpr uint64_t kLocalMark = 1ull << 63;
constexpr uint64_t kAmbiguousMark = 1ull << 62;
constexpr uint64_t kTicksMask = kAmbiguousMark - 1;
// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochDays = 719'162;

// Days since 0001-01-01 of a proleptic Gregorian date (month 1..12).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Shifted so the year starts in March; then count whole 400-year eras.
  y -= m <= 2;
  // Integer division rounds toward zero; the shift makes it round down, so year -1 falls in era
  // -1, not 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Counted from March, the formula gives the days before each month: March 0, April 31, May 61.
  // February comes last, so a leap day shifts no other month.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64_t daysFrom0000_03_01 = era * 146'097 + doe;
  return daysFrom0000_03_01 - 306;  // 0000-03-01 -> 0001-01-01 is 306 days
}

void CivilFromDays(int64_t days, int& y, int& m, int& d) {
  int64_t z = days + 306;
  const int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
  const int64_t doe = z - era * 146'097;
  // Taking out the leap days first keeps the year in 0..399: the era's last day, 146096, becomes
  // 145999, and dividing by 365 gives 399.
  const int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = int(doy - (153 * mp + 2) / 5 + 1);
  m = int(mp < 10 ? mp + 3 : mp - 9);
  // January and February close the March-based year, so they belong to the next calendar year.
  y = int(yoe + era * 400 + (m <= 2));
}

int DaysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : kDays[m - 1];
}
}  // namespace

std::optional<int64_t> TicksFromCivil(int year, int month, int day, int hour, int minute, int second) {
  if (year < 1 || year > 9999 || month < 1 || month > 12) return std::nullopt;
  // The month is checked above because DaysInMonth uses it as an array index.
  if (day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
    return std::nullopt;
  int64_t days = DaysFromCivil(year, month, day);
  return days * kTicksPerDay + (int64_t(hour) * 3600 + minute * 60 + second) * kTicksPerSecond;
}

int64_t ToLocalCode(const DateTime& t) {
  // The mask keeps stray high bits out of the two marks. The offset is not stored, so
  // FromLocalCode has to be given one.
  uint64_t ticks = uint64_t(t.utcTicks) & kTicksMask;
  return int64_t(ticks | kLocalMark);
}

std::optional<DateTime> FromLocalCode(int64_t code, int utcOffsetMinutes) {
  uint64_t u = uint64_t(code);
  if (!(u & kLocalMark) || (u & kAmbiguousMark)) return std::nullopt;
  int64_t ticks = int64_t(u & kTicksMask);
  if (ticks > kMaxTicks) return std::nullopt;
  return DateTime{ticks, utcOffsetMinutes};
}

std::optional<int64_t> ParseLocalIso(std::string_view s) {
  auto num = [&](size_t pos, size_t len, int& out) {
    if (pos + len > s.size()) return false;
    int v = 0;
    for (size_t i = pos; i < pos + len; ++i) {
      if (s[i] < '0' || s[i] > '9') return false;
      v = v * 10 + (s[i] - '0');
    }
    out = v;
    return true;
  };
  int y, mo, d, h = 0, mi = 0, se = 0;
  // The length test comes before s[4] and s[7] are read; num checks its own bounds.
  if (!num(0, 4, y) || s.size() < 10 || s[4] != '-' || !num(5, 2, mo) || s[7] != '-' || !num(8, 2, d))
    return std::nullopt;
  size_t end = 10;
  if (s.size() > 10) {
    if ((s[10] != 'T' && s[10] != ' ') || s.size() < 19 || !num(11, 2, h) || s[13] != ':' ||
        !num(14, 2, mi) || s[16] != ':' || !num(17, 2, se))
      return std::nullopt;
    end = 19;
  }
  int64_t fraction = 0;
  if (end < s.size() && s[end] == '.') {
    size_t i = end + 1;
    int digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      // Digits past the seventh are smaller than a tick and are dropped, not rounded; ".5" is
      // padded to 5000000.
      if (digits < 7) fraction = fraction * 10 + (s[i] - '0'), ++digits;
      ++i;
    }
    if (i == end + 1) return std::nullopt;
    while (digits++ < 7) fraction *= 10;
    end = i;
  }
  // Trailing text is refused, a "Z" or an offset included.
  if (end != s.size()) return std::nullopt;
  auto t = TicksFromCivil(y, mo, d, h, mi, se);
  if (!t) return std::nullopt;
  return *t + fraction;
}

std::string FormatLocalIso(int64_t localTicks) {
  // Negative ticks are written as 0001-01-01T00:00:00.
  if (localTicks < 0) localTicks = 0;
  int64_t days = localTicks / kTicksPerDay;
  int64_t rest = (localTicks % kTicksPerDay) / kTicksPerSecond;
  int y, m, d;
  CivilFromDays(days, y, m, d);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", y, m, d, int(rest / 3600),
                int(rest / 60 % 60), int(rest % 60));
  return buf;
}

ManualClock::ManualClock() : utcTicks_(*TicksFromCivil(2026, 1, 1, 12, 0, 0)) {}

DateTime ManualClock::Now() const { return DateTime{utcTicks_, offset_}; }

void ManualClock::Advance(double seconds) {
  // Written as a negation so that NaN is refused along with zero and negative steps.
  if (!(seconds > 0)) return;
  // Two steps of half a tick: the first leaves 0.5 in fraction_, the second makes a whole tick.
  double ticks = seconds * double(kTicksPerSecond) + fraction_;
  double whole = std::floor(ticks);
  fraction_ = ticks - whole;
  utcTicks_ += int64_t(whole);
}

void ManualClock::SetLocal(int64_t localTicks, int offsetMinutes) {
  offset_ = offsetMinutes;
  // 12:00 at offset 60 is kept as 11:00 UTC, and Now() hands out both parts.
  utcTicks_ = localTicks - int64_t(offsetMinutes) * 60 * kTicksPerSecond;
  fraction_ = 0;
}

DateTime SystemClock::Now() const {
  using namespace std::chrono;
  int64_t us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  // A microsecond is ten ticks.
  return DateTime{kUnixEpochDays * kTicksPerDay + us * 10, UtcOffsetMinutes()};
}

int SystemClock::UtcOffsetMinutes() const {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_gmtoff is in seconds east of UTC with daylight saving included, so the offset can change
  // while the program runs.
  return int(local.tm_gmtoff / 60);
}

}  // namespace engine
