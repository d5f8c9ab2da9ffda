// The date-time code: ISO texts, stored 64-bit local codes (as "sysString" holds them) and civil
// dates. What reads back must write back the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/Clock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto ticks = engine::ParseLocalIso(text)) {
    const std::string iso = engine::FormatLocalIso(*ticks);
    auto again = engine::ParseLocalIso(iso);
    // The written form drops the fraction: whole seconds must agree.
    if (!again || *again / engine::kTicksPerSecond != *ticks / engine::kTicksPerSecond) std::abort();
  }
  if (size >= 12) {
    int64_t code;
    int32_t offset;
    std::memcpy(&code, data, 8);
    std::memcpy(&offset, data + 8, 4);
    offset %= 24 * 60;
    if (auto when = engine::FromLocalCode(code, offset)) {
      if (engine::ToLocalCode(*when) != code) std::abort();
      (void)engine::FormatLocalIso(when->localTicks());
    }
  }
  if (size >= 24) {
    int32_t f[6];
    std::memcpy(f, data, sizeof f);
    if (auto t = engine::TicksFromCivil(f[0], f[1], f[2], f[3], f[4], f[5])) {
      if (*t < 0 || *t > engine::kMaxTicks) std::abort();
      (void)engine::FormatLocalIso(*t);
    }
  }
  return 0;
}
