#include "engine/Prefs.h"

#include <gtest/gtest.h>

namespace {

TEST(MemoryPrefs, KeepsValuesAndKinds) {
  engine::MemoryPrefs p;
  EXPECT_FALSE(p.HasKey("m_Coins"));
  EXPECT_EQ(p.GetInt("m_Coins", 200), 200);
  p.SetInt("m_Coins", 350);
  p.SetString("Level_1_0", "{\"GridType\":1}");
  EXPECT_EQ(p.GetInt("m_Coins", 200), 350);
  EXPECT_EQ(p.GetString("Level_1_0"), "{\"GridType\":1}");
  // A key of the other kind reads as the caller's default.
  EXPECT_EQ(p.GetString("m_Coins", "none"), "none");
  EXPECT_EQ(p.GetInt("Level_1_0", -1), -1);
  p.SetString("m_Coins", "x");  // a write may change the kind
  EXPECT_EQ(p.GetInt("m_Coins", 7), 7);
  p.DeleteKey("Level_1_0");
  EXPECT_FALSE(p.HasKey("Level_1_0"));
  auto all = p.All();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].first, "m_Coins");
  EXPECT_EQ(std::get<std::string>(all[0].second), "x");
}

}  // namespace
