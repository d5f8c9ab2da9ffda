#include "engine/AnimateObject.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/SteppedWorld.h"

namespace {

using enginetest::kDt;

class AnimateObjectTest : public enginetest::SteppedWorld {
 protected:
  engine::GameObject* obj = nullptr;
  AnimateObject* anim = nullptr;
  const glm::vec3 start{2, 1, 3};

  void Build(bool rotate, bool move) {
    Launch([&, rotate, move](engine::World& w) {
      obj = w.CreateObject("Gem");
      obj->transform().setPosition(start);
      anim = obj->AddComponent<AnimateObject>();
      anim->rotate = rotate;
      anim->rotateSpeed = 90;
      anim->move = move;
      anim->moveSpeed = 0.5f;
      anim->range = 0.25f;
    });
  }
};

TEST_F(AnimateObjectTest, BobsOneCycleEveryTwoSecondsAtHalfACyclePerSecond) {
  Build(false, true);
  EXPECT_EQ(anim->positionOrigin, start);
  Run(1.0 - kDt);  // one second of frames since the first
  EXPECT_NEAR(obj->transform().position().y, start.y + 0.5f, 1e-3f);  // top: 2 x range
  Run(1.0);
  EXPECT_NEAR(obj->transform().position().y, start.y, 1e-3f);  // back at the start height
  EXPECT_LT(anim->timer, 6.3f);  // the phase wraps
  EXPECT_FLOAT_EQ(obj->transform().position().x, start.x);
  EXPECT_FLOAT_EQ(obj->transform().position().z, start.z);
}

TEST_F(AnimateObjectTest, SpinsAboutItsOwnVerticalAxis) {
  Build(true, false);
  Run(1.0 - kDt);
  glm::vec3 f = obj->transform().forward();
  EXPECT_NEAR(std::abs(f.x), 1.0f, 1e-3f);  // a quarter turn in one second
  EXPECT_NEAR(f.y, 0.0f, 1e-4f);
  EXPECT_EQ(obj->transform().position(), start);
}

TEST_F(AnimateObjectTest, DoesNothingWithBothSwitchesOff) {
  Build(false, false);
  glm::quat r = obj->transform().rotation();
  Run(1.5);
  EXPECT_EQ(obj->transform().position(), start);
  EXPECT_EQ(obj->transform().rotation(), r);
}

}  // namespace
