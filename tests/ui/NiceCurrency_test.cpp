/*
 * Checks how amounts become short labels such as "25.60 K". Format rounds the value to the given
 * places, prints it plainly up to 1000, and above that divides by a power of a thousand and adds
 * the suffix from a table. The table is static and shared, so filling it again must not add to it.
 */
#include "ui/NiceCurrency.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/GameObject.h"
#include "engine/UI.h"
#include "engine/World.h"

namespace {

// `round` sets the places of the first rounding only. A label with a suffix has two decimals
// whatever it is: 1001.5 at 0 places becomes 1002 and prints "1.00 K".
struct Case {
  double value;
  int round;
  const char* label;
};

// The first rounding decides the branch. 0.6 at 0 places becomes 1 and is shown, while 0.994 at 2
// places becomes 0.99, which is below 1 and gives "0". 999999 is divided by a thousand first, and
// 999.999 then rounds up to "1,000.00 K" without moving on to "M".
TEST(NiceCurrencyTest, RoundingAndSuffixBoundaries) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      // 1..1000: a plain integer, halves to even
      {256, 2, "256"},
      {1000, 2, "1000"},
      {999.5, 0, "1000"},  // rounds to 1000 (even), no suffix
      {2.5, 2, "2"},
      {3.5, 2, "4"},
      {1, 2, "1"},
      // first rounding: halves to even at `round` places
      {1000.5, 0, "1000"},   // -> 1000, stays plain
      {1001.5, 0, "1.00 K"}, // -> 1002
      {2125, 2, "2.13 K"},   // 2.125 K, two decimals round the exact half up
      // just above 1000 takes "K"
      {1000.01, 2, "1.00 K"},
      {1001, 2, "1.00 K"},
      {25600, 2, "25.60 K"},
      // the scale is chosen before the two decimals round the quotient up
      {999999, 2, "1,000.00 K"},
      {1500000, 2, "1.50 M"},
      {2560000, 2, "2.56 M"},
      {1e9, 2, "1.00 B"},
      {1e12, 2, "1.00 T"},
      {999e12, 2, "999.00 T"},
      {1e15, 2, "1.00 aa"},
      {2e18, 2, "2.00 ab"},
      {1e90, 2, "1.00 az"},
      {1e93, 2, "1.00 ba"},
      {1e306, 2, "1.00 dt"},
      {std::numeric_limits<double>::max(), 2, "179.77 dt"},
      // nothing to show
      {0.4, 0, "0"},
      {0.6, 0, "1"},
      {0.994, 2, "0"},
      {0, 2, "0"},
      {-5, 2, "0"},
      {-5000, 2, "0"},
      {nan, 2, "0"},
      {-std::numeric_limits<double>::infinity(), 2, "0"},
      {std::numeric_limits<double>::infinity(), 2, "Infinity"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NiceCurrency::Format(c.value, c.round), c.label) << c.value << " round " << c.round;
  }
}

TEST(NiceCurrencyTest, TableHas120PairsLargestFirstAndFillsOnce) {
  NiceCurrency::FillList();
  NiceCurrency::FillList();
  const auto& t = NiceCurrency::_suffixPairList;
  // Exponents run from 357 down to 0 in steps of 3, and 357 / 3 + 1 = 120.
  ASSERT_EQ(t.size(), 120u);
  EXPECT_EQ(t.front().DecimalValue, 357);
  EXPECT_EQ(t.front().SuffixName, "eq");
  EXPECT_EQ(t.back().DecimalValue, 0);
  EXPECT_EQ(t.back().SuffixName, "");
  for (size_t i = 1; i < t.size(); ++i) EXPECT_EQ(t[i - 1].DecimalValue - t[i].DecimalValue, 3) << i;
  // Looks up the suffix of an exponent, or "?" when the table has no such entry.
  auto at = [&](int exponent) {
    for (const auto& p : t)
      if (p.DecimalValue == exponent) return p.SuffixName;
    return std::string("?");
  };
  EXPECT_EQ(at(3), "K");
  EXPECT_EQ(at(12), "T");
  EXPECT_EQ(at(90), "az");
  EXPECT_EQ(at(93), "ba");
  EXPECT_EQ(at(246), "cz");
  EXPECT_EQ(at(249), "da");
  EXPECT_EQ(at(306), "dt");
  // The d row stops at "dt", so "ea" follows at 309 and sixteen steps later "eq" ends the table at
  // 357. A double reaches only about 1.8e308, so no finite value gets to the e row.
  EXPECT_EQ(at(309), "ea");
}

TEST(NiceCurrencyTest, RoundOutsideItsRangeIsRefused) {
  EXPECT_THROW(NiceCurrency::Format(10, -1), std::out_of_range);
  EXPECT_THROW(NiceCurrency::Format(10, 16), std::out_of_range);
  // 15 is the largest number of places accepted, and the label still shows two decimals.
  EXPECT_EQ(NiceCurrency::Format(1234.5678, 15), "1.23 K");
}

TEST(NiceCurrencyTest, ShortLabelDefaultsToTwoPlaces) {
  EXPECT_EQ(FormatShortLabel(25600), "25.60 K");
  EXPECT_EQ(FormatShortLabel(999.5), "1000");      // 999.5 kept at 2 places, then to even: 1000
  EXPECT_EQ(FormatShortLabel(998.5, 0), "998");    // halves to even at 0 places
  EXPECT_THROW(FormatShortLabel(1, 20), std::out_of_range);
}

TEST(NiceCurrencyTest, ExampleWritesItsThreeLabels) {
  engine::World world;
  engine::Text* texts[3];
  world.RegisterScene(0, [&](engine::World& w) {
    // The three texts are attached while the scene is being built, so they are in place before the
    // first step.
    auto* ex = w.CreateObject("Example")->AddComponent<NiceCurrencyExample>();
    for (int i = 0; i < 3; ++i) texts[i] = w.CreateObject("Text" + std::to_string(i))->AddComponent<engine::Text>();
    ex->text1 = texts[0];
    ex->text2 = texts[1];
    ex->text3 = texts[2];
  });
  world.Launch(0);
  world.Step(1.0f / 60.0f);
  EXPECT_EQ(texts[0]->text, "256");
  EXPECT_EQ(texts[1]->text, "25.60 K");
  EXPECT_EQ(texts[2]->text, "2.56 M");
}

}  // namespace
