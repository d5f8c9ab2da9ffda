/*
 * Checks that the boot scene waits two seconds and then opens scene 1 exactly once. The real boot
 * scene is paired with a stub game scene that counts its builds.
 */
#include "ui/LoadNextScene.h"

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "ui/UiPrefabs.h"

namespace {

TEST(LoadNextSceneTest, BootSceneOpensTheGameSceneTwoSecondsAfterItsFirstFrame) {
  engine::World world;
  int gameBuilds = 0;
  world.RegisterScene(0, BuildBootScene);
  world.RegisterScene(1, [&](engine::World& w) {
    ++gameBuilds;
    w.CreateObject("GameMarker");
  });
  world.Launch(0);
  ASSERT_NE(world.Find("SceneLoader"), nullptr);
  ASSERT_NE(world.Find("Canvas/Title"), nullptr);
  world.Step(uitest::kDt);  // first frame: the wait starts
  // The wait is measured from here, not from the launch. The loops stop 0.02 s either side of two
  // seconds, so frame rounding cannot decide the result.
  const double first = world.time();
  while (world.time() < first + 1.98) world.Step(uitest::kDt);
  EXPECT_EQ(world.activeScene(), 0);
  EXPECT_EQ(gameBuilds, 0);
  while (world.time() < first + 2.02) world.Step(uitest::kDt);
  EXPECT_EQ(world.activeScene(), 1);
  EXPECT_EQ(gameBuilds, 1);
  EXPECT_EQ(world.Find("SceneLoader"), nullptr);  // the boot scene is gone
  EXPECT_NE(world.Find("GameMarker"), nullptr);
  for (int i = 0; i < 300; ++i) world.Step(uitest::kDt);
  EXPECT_EQ(gameBuilds, 1);  // loaded once
}

}  // namespace
