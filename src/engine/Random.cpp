#include "engine/Random.h"

namespace engine {

int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  // Unbiased: reject the top sliver that would favour small results.
  const uint64_t span = uint64_t(int64_t(hi) - int64_t(lo));
  const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t x;
  do {
    x = gen_();
  } while (x >= limit);
  return int(int64_t(lo) + int64_t(x % span));
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 steps: both 0 and 1 can come out.
  return float(gen_() >> 40) / float((1u << 24) - 1);
}

float Random::Range(float lo, float hi) {
  if (hi < lo) std::swap(lo, hi);
  return lo + (hi - lo) * Value();
}

}  // namespace engine
