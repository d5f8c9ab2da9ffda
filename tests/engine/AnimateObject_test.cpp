/*
 * Steps a world with fixed frames and checks the bobbing and spinning that AnimateObject gives its
 * object. Simple cases go through Build and compare with positions worked out by hand. The last
 * case sets up its own scene and compares the piece with a twin moved by plain transform writes.
 * Launch already runs the first frame, so run times and the twin's updates have to count it.
 */
#include "engine/AnimateObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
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

  // Sets the fields inside the Launch callback, so they are in place before the component's first
  // frame. The pointers obj and anim are null until this has run.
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
  // Half a cycle puts the phase at pi, where the cosine is -1: 0.25 - (-1 x 0.25) = 0.5 above the
  // start.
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
  // The absolute value leaves the direction of the turn open; the next check, with no height in
  // the forward vector, shows that the axis is vertical.
  EXPECT_NEAR(std::abs(f.x), 1.0f, 1e-3f);  // a quarter turn in one second
  EXPECT_NEAR(f.y, 0.0f, 1e-4f);
  EXPECT_EQ(obj->transform().position(), start);
}

TEST_F(AnimateObjectTest, DoesNothingWithBothSwitchesOff) {
  Build(false, false);
  // Taken after the first frame has run, so it covers the later frames only; the position is
  // compared with the constant start and covers them all.
  glm::quat r = obj->transform().rotation();
  Run(1.5);
  EXPECT_EQ(obj->transform().position(), start);
  EXPECT_EQ(obj->transform().rotation(), r);
}

// A piece under a turned holder that now and then moves must land on the very floats the plain
// world-space writes give (a twin written through setRotation / setPosition each frame).
TEST_F(AnimateObjectTest, UnderAMovingHolderMatchesPlainWorldWritesBitForBit) {
  engine::GameObject* holder = nullptr;
  engine::GameObject* twin = nullptr;
  Launch([&](engine::World& w) {
    holder = w.CreateObject("Holder");
    holder->transform().setPosition({4, 0.5f, -2});
    holder->transform().setRotation(engine::Euler({10, 35, -5}));
    holder->transform().setLocalScale({1.3f, 0.9f, 1.1f});
    // Both objects get the same parent and the same local values, so a difference can come only
    // from the way they are moved.
    for (engine::GameObject** o : {&obj, &twin}) {
      *o = w.CreateObject("Gems");
      (*o)->transform().setParent(&holder->transform(), false);
      (*o)->transform().setLocalPosition({0.2f, 0.1f, -0.3f});
      (*o)->transform().setLocalRotation(engine::Euler({0, 17, 0}));
    }
    anim = obj->AddComponent<AnimateObject>();
    anim->rotate = true;
    anim->rotateSpeed = 90;
    anim->move = true;
    anim->moveSpeed = 0.5f;
    anim->range = 0.1f;
  });
  engine::Transform& a = obj->transform();
  engine::Transform& b = twin->transform();
  // The twin follows each frame the piece has run, the first one (run by Launch) included.
  auto follow = [&] {
    const float dt = world.deltaTime();
    b.setRotation(b.rotation() * engine::Euler({0.0f, anim->rotateSpeed * dt, 0.0f}));
    const glm::vec3 o = anim->positionOrigin;
    b.setPosition({o.x, o.y + anim->range - std::cos(anim->timer) * anim->range, o.z});
  };
  // Catches up with the frame Launch ran; without it the twin would stay one frame's turn behind.
  follow();
  for (int frame = 0; frame < 400; ++frame) {
    // The holder moves before the step, at frames 40, 137, 234 and 331, and turns at 70, 201 and
    // 332. The world-space target does not follow it, so the piece's local values have to be
    // worked out anew.
    if (frame % 97 == 40) holder->transform().setPosition(holder->transform().position() + glm::vec3(0.3f, 0, 0.1f));
    if (frame % 131 == 70) holder->transform().setRotation(holder->transform().rotation() * engine::Euler({0, 23, 4}));
    world.Step(kDt);
    follow();
    const glm::quat ra = a.localRotation(), rb = b.localRotation();
    const glm::vec3 pa = a.localPosition(), pb = b.localPosition();
    // Comparing bytes also catches a last-bit difference or a zero of the other sign, which a
    // tolerance or == would let through.
    ASSERT_EQ(std::memcmp(&ra, &rb, sizeof ra), 0) << "frame " << frame;
    ASSERT_EQ(std::memcmp(&pa, &pb, sizeof pa), 0) << "frame " << frame;
  }
}

}  // namespace
