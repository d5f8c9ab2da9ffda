#include "economy/MillWheel.h"

#include <gtest/gtest.h>

#include "EconomyFixture.h"
#include "economy/TrainIndicator.h"
#include "engine/GameObject.h"
#include "engine/UI.h"
#include "engine/AnimateObject.h"

// The wheel of an unlocked mill turns only while a cycle runs: still before Start, turning through the
// cycle, still while the finished cycle's coins wait, turning again once they are collected.
TEST(MillWheel, TurnsWhileACycleRuns) {
  LevelFile level = QuietLevel(true);
  PutCell(level, 6, CELL_GRID_TYPE::OCCUPIED, CELL_ITEM::TRAIN, 0, 1, 120);  // the work is done
  EconomyWorld g{level};
  g.Launch();
  g.Frames(2);
  MillWheel* wheel = g.world.FindObjectOfType<MillWheel>();
  ASSERT_NE(wheel, nullptr);
  ASSERT_NE(wheel->Spin, nullptr);
  EXPECT_FALSE(wheel->Spin->rotate);
  ASSERT_TRUE(g.Click("Mill0/ActivateBTN"));
  g.Frames(2);
  EXPECT_TRUE(wheel->Spin->rotate);
  g.Seconds(10.5);
  ASSERT_TRUE(g.Button("Mill0/CoinsBTN")->gameObject().activeInHierarchy());
  EXPECT_FALSE(wheel->Spin->rotate) << "the coins wait: the wheel rests";
  ASSERT_TRUE(g.Click("Mill0/CoinsBTN"));
  g.Frames(3);
  EXPECT_TRUE(wheel->Spin->rotate);
}
