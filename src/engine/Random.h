#pragma once
// The game's random source: seeded and deterministic. The distributions are written here,
// so the same seed gives the same numbers with any standard library.
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : gen_(seed) {}
  void Seed(uint64_t seed) { gen_.seed(seed); }
  int Range(int minInclusive, int maxExclusive);   // minInclusive when the range is empty
  float Range(float minInclusive, float maxInclusive);
  float Value();                                   // 0..1 inclusive
  uint64_t Next() { return gen_(); }

 private:
  std::mt19937_64 gen_;
};

}  // namespace engine
