#include "ui/Shining.h"

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/GameObject.h"

namespace {

using uitest::UiWorld;

class ShiningTest : public UiWorld {
 protected:
  engine::GameObject* element = nullptr;
  engine::GameObject* stripe = nullptr;
  Shining* shining = nullptr;

  void Build(bool startOnEnable, bool heartBeat) {
    Launch([&, startOnEnable, heartBeat](engine::World& w) {
      element = w.CreateObject("Button");
      stripe = w.CreateObject("Shine", &element->transform());
      stripe->transform().setLocalPosition({-100, 0, 0});
      shining = stripe->AddComponent<Shining>();
      shining->shine = stripe;
      shining->startOnEnable = startOnEnable;
      shining->isHeartBeatAnimation = heartBeat;
    });
  }
  float x() const { return stripe->transform().localPosition().x; }
  float scale() const { return element->transform().localScale().x; }
};

TEST_F(ShiningTest, HeartBeatPulsesAtOnceAndSweepsOneSecondLater) {
  Build(false, true);
  EXPECT_FLOAT_EQ(shining->cachedXPos, -100);
  shining->StartShine();
  Run(0.2);
  EXPECT_GT(scale(), 1.05f);  // first pulse on its way up
  Run(0.75);                  // t = 0.95: second pulse, no sweep yet
  EXPECT_FLOAT_EQ(x(), -100);
  Run(0.3);                   // t = 1.25: sweeping
  EXPECT_GT(x(), -100);
  EXPECT_LT(x(), 0);
  Run(0.8);                   // t = 2.05: swept to the mirror and snapped back
  EXPECT_FLOAT_EQ(x(), -100);
  EXPECT_NEAR(scale(), 1.0f, 1e-4f);
  Run(1.85);                  // t = 3.9: still pausing
  EXPECT_FLOAT_EQ(scale(), 1.0f);
  Run(0.2);                   // t = 4.1: the next cycle pulses again
  EXPECT_GT(scale(), 1.0f);
}

TEST_F(ShiningTest, SweepWithoutHeartBeatReachesTheMirrorPosition) {
  Build(false, false);
  shining->StartShine();
  Run(0.5);
  EXPECT_NEAR(x(), 0, 3);  // linear: half way after half the duration
  Run(0.49);
  EXPECT_GT(x(), 95);
  Run(0.1);
  EXPECT_FLOAT_EQ(x(), -100);
}

TEST_F(ShiningTest, OneRoutinePerStripeWhateverTheCallsDo) {
  Build(false, false);
  shining->StartShine();
  shining->StartShine();  // while running: no second routine
  EXPECT_EQ(world.routineCount(), 1);
  Run(0.5);
  shining->StopShine();
  EXPECT_FALSE(shining->isPlaying);
  Run(3.0);  // the sweep under way finishes, then the routine idles
  EXPECT_FLOAT_EQ(x(), -100);
  Run(3.0);
  EXPECT_FLOAT_EQ(x(), -100);  // idle: no new sweep
  shining->StartShine();       // resumes the idle routine instead of adding one
  EXPECT_EQ(world.routineCount(), 1);
  EXPECT_TRUE(shining->isPlaying);
  Run(0.5);
  EXPECT_NEAR(x(), 0, 3);  // one sweep, not two fighting over the stripe
}

TEST_F(ShiningTest, StartOnEnableFollowsActivation) {
  Build(true, false);
  EXPECT_TRUE(shining->shouldPlayEffect);
  EXPECT_TRUE(shining->isPlaying);
  element->SetActive(false);
  EXPECT_FALSE(shining->shouldPlayEffect);
  EXPECT_FALSE(shining->isPlaying);
  EXPECT_FALSE(shining->routineRunning());
  element->SetActive(true);
  EXPECT_TRUE(shining->isPlaying);
  EXPECT_TRUE(shining->routineRunning());
  EXPECT_EQ(world.routineCount(), 1);
}

}  // namespace
