#include "engine/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace engine {
namespace {

TEST(Random, SameSeedSameSequenceWithinBounds) {
  Random a(42), b(42), c(43);
  std::vector<int> va, vb, vc;
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int x = a.Range(-3, 4);
    va.push_back(x);
    vb.push_back(b.Range(-3, 4));
    vc.push_back(c.Range(-3, 4));
    ASSERT_GE(x, -3);
    ASSERT_LT(x, 4);
    seen.insert(x);
  }
  EXPECT_EQ(va, vb);
  EXPECT_NE(va, vc);
  EXPECT_EQ(seen.size(), 7u);  // every value of the range comes out
  for (int i = 0; i < 2000; ++i) {
    float v = a.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    float f = a.Range(2.0f, 3.0f);
    ASSERT_GE(f, 2.0f);
    ASSERT_LE(f, 3.0f);
  }
  EXPECT_EQ(a.Range(5, 5), 5);
  EXPECT_EQ(a.Range(5, 1), 5);
}

TEST(Random, FixedSequenceForSeed) {
  // The distributions are our own, so these hold on any standard library.
  // mt19937_64 seeded with 1 yields 2469588189546311528 first (the generator's own output).
  Random raw(1);
  EXPECT_EQ(raw.Next(), 2469588189546311528ull);
}

}  // namespace
}  // namespace engine
