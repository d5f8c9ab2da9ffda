/*
 * Checks easing curves, tweens and delayed calls against values worked out by hand. Apart from the
 * pure curve test, the tests share a fixture that holds a world with one object: they start
 * tweens, advance the world's tween list directly in 0.1 s updates, then compare the object's
 * values, the callback counts and the state of the returned handle. Advancing that way bypasses
 * World::Step, so component removal, which waits for the end of a frame, needs an explicit Step,
 * and one test covers the link between Step and tweens.
 */
#include "engine/Tween.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/GameObject.h"
#include "engine/UI.h"
#include "engine/World.h"

namespace engine {
namespace {

constexpr float kEps = 1e-4f;

class TweenTest : public ::testing::Test {
 protected:
  // These three members initialise in declaration order, each from the one before, so they must
  // not be reordered.
  World world;
  GameObject* go = world.CreateObject("Target");
  Transform& tr = go->transform();
  // Advances tweens only, with no frame around them. The 1e-4 margin keeps rounding in the summed
  // t from adding an update: Run(0.5f) makes five updates of 0.1 s, not six.
  void Run(float seconds, float dt = 0.1f) {
    for (float t = 0; t < seconds - 1e-4f; t += dt) world.tweens().Update(dt);
  }
};

TEST(EaseTest, EndPointsAndShape) {
  const Ease all[] = {Ease::Default, Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad,
                      Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::InSine, Ease::OutSine,
                      Ease::InOutSine, Ease::OutBack, Ease::InBack, Ease::InOutBack, Ease::OutBounce,
                      Ease::OutElastic};
  for (Ease e : all) {
    SCOPED_TRACE(static_cast<int>(e));
    EXPECT_NEAR(Evaluate(e, 0), 0, kEps);
    EXPECT_NEAR(Evaluate(e, 1), 1, kEps);
    EXPECT_NEAR(Evaluate(e, 0.999f), 1, 0.02f);  // continuous at the end
  }
  struct Mid { Ease e; float t, v; };
  // Points worked from the formulas. Default at 0.5 gives 1 - 0.5 * 0.5 = 0.75; InOutQuad at 0.25
  // gives 2 * 0.25 * 0.25 = 0.125; OutBounce first touches 1 at t = 1 / 2.75, where its first arc
  // ends.
  const Mid mids[] = {{Ease::Default, 0.5f, 0.75f}, {Ease::Linear, 0.3f, 0.3f}, {Ease::InQuad, 0.5f, 0.25f},
                      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f},
                      {Ease::InCubic, 0.5f, 0.125f}, {Ease::OutCubic, 0.5f, 0.875f},
                      {Ease::InOutCubic, 0.5f, 0.5f}, {Ease::OutSine, 0.5f, 0.70711f},
                      {Ease::InOutSine, 0.5f, 0.5f}, {Ease::InOutBack, 0.5f, 0.5f},
                      {Ease::OutBounce, 1 / 2.75f, 1.0f}};
  for (auto m : mids) EXPECT_NEAR(Evaluate(m.e, m.t), m.v, 1e-3f) << static_cast<int>(m.e) << " at " << m.t;

  // Both extremes lie inside the range, not at its ends, so the curves are sampled in steps of
  // 0.001 to find them.
  float top = 0, bottom = 0;
  for (int i = 0; i <= 1000; ++i) {
    top = std::max(top, Evaluate(Ease::OutBack, i / 1000.0f));
    bottom = std::min(bottom, Evaluate(Ease::InBack, i / 1000.0f));
  }
  EXPECT_NEAR(top, 1.1f, 0.01f);  // the standard 1.70158 overshoot peaks near 10 %
  EXPECT_NEAR(bottom, -0.1f, 0.01f);
}

TEST_F(TweenTest, MoveReachesEndThenCompletesOnce) {
  int done = 0;
  glm::vec3 atComplete{0};
  Tween t = tween::Move(tr, {10, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] {
    ++done;
    atComplete = tr.position();
  });
  Run(0.5f);
  EXPECT_NEAR(tr.position().x, 5, kEps);
  EXPECT_TRUE(t.IsActive());
  Run(0.5f);
  EXPECT_EQ(done, 1);
  EXPECT_NEAR(atComplete.x, 10, kEps);  // the final value is set before the callback
  EXPECT_TRUE(t.IsComplete());
  EXPECT_FALSE(t.IsActive());
  Run(1);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(Tween().IsActive());
}

TEST_F(TweenTest, EveryKindEndsOnItsTarget) {
  GameObject* parent = world.CreateObject("Parent");
  // An offset parent makes local and world positions differ by 100 in x, so a tween that mixed up
  // the two spaces would miss its target below.
  parent->transform().setPosition({100, 0, 0});
  tr.setParent(&parent->transform(), false);
  tr.setLocalPosition({1, 2, 3});
  auto* rect = go->AddComponent<RectUI>();
  auto* image = go->AddComponent<Image>();
  auto* text = go->AddComponent<Text>();
  std::vector<float> numbers;

  tween::MoveLocalAxis(tr, 1, 7, 0.5f);
  tween::Scale(tr, {2, 3, 4}, 0.5f);
  tween::RotateEuler(tr, {0, 90, 0}, 0.5f);
  tween::Size(*rect, {300, 50}, 0.5f);
  tween::Fade(*image, 0.25f, 0.5f);
  tween::FadeText(*text, 0, 0.5f);
  tween::Number(world, 10, 20, 0.5f, [&](float v) { numbers.push_back(v); });
  // One update more than the 0.5 s durations need, so values must also stay on target once the
  // tweens are over.
  Run(0.6f);

  EXPECT_NEAR(tr.localPosition().x, 1, kEps);  // other axes untouched
  EXPECT_NEAR(tr.localPosition().y, 7, kEps);
  EXPECT_NEAR(tr.localPosition().z, 3, kEps);
  EXPECT_NEAR(glm::length(tr.localScale() - glm::vec3(2, 3, 4)), 0, kEps);
  // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
  EXPECT_NEAR(std::abs(glm::dot(tr.rotation(), Euler({0, 90, 0}))), 1, kEps);
  EXPECT_NEAR(rect->size.x, 300, kEps);
  EXPECT_NEAR(image->color.a, 0.25f, kEps);
  EXPECT_NEAR(text->color.a, 0, kEps);
  ASSERT_FALSE(numbers.empty());
  EXPECT_NEAR(numbers.back(), 20, kEps);
  // The first value reported already includes the first update's progress; the start value 10 is
  // not reported.
  EXPECT_GT(numbers.front(), 10);

  tween::MoveLocal(tr, {0, 0, 5}, 0.2f);
  Run(0.2f);
  EXPECT_NEAR(glm::length(tr.position() - glm::vec3(100, 0, 5)), 0, kEps);
  // The target is a world point: under a parent at x = 100, world 0 is local -100.
  tween::Move(tr, {0, 0, 0}, 0.2f);
  Run(0.2f);
  EXPECT_NEAR(glm::length(tr.localPosition() - glm::vec3(-100, 0, 0)), 0, kEps);
}

TEST_F(TweenTest, ZeroDurationCompletesAtNextUpdate) {
  bool done = false;
  Tween t = tween::Move(tr, {0, 4, 0}, 0).OnComplete([&] { done = true; });
  // Even with no duration, creation neither moves the target nor calls back, so a caller can still
  // attach callbacks first.
  EXPECT_TRUE(t.IsActive());
  EXPECT_FALSE(done);
  world.tweens().Update(0.016f);
  EXPECT_TRUE(done);
  EXPECT_NEAR(tr.position().y, 4, kEps);
}

TEST_F(TweenTest, DelayWaitsAndStartsFromTheValueThen) {
  tween::Move(tr, {10, 0, 0}, 1).SetEase(Ease::Linear).SetDelay(0.5f);
  Run(0.4f);
  EXPECT_EQ(tr.position().x, 0);
  tr.setPosition({4, 0, 0});  // moved by someone else while the tween waits
  // The fifth update uses up the 0.5 s delay, and the start value is read only then, so the move
  // to x = 4 counts.
  Run(0.1f);
  Run(0.5f);
  EXPECT_NEAR(tr.position().x, 7, kEps);  // half way from 4 to 10
  Run(0.5f);
  EXPECT_NEAR(tr.position().x, 10, kEps);
}

TEST_F(TweenTest, KillStopsOrJumpsToTheEnd) {
  int done = 0;
  Tween a = tween::Move(tr, {10, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { ++done; });
  Run(0.3f);
  a.Kill();
  Run(1);
  EXPECT_NEAR(tr.position().x, 3, kEps);
  EXPECT_FALSE(a.IsActive());
  EXPECT_FALSE(a.IsComplete());
  EXPECT_EQ(done, 0);

  Tween b = tween::Scale(tr, {5, 5, 5}, 1).OnComplete([&] { ++done; });
  // Killed before any update, yet the end value is set and the callback run inside this call.
  b.Kill(true);
  EXPECT_NEAR(tr.localScale().x, 5, kEps);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(b.IsComplete());
  // A finished tween ignores another completing kill, so done stays at 1.
  b.Kill(true);
  Run(1);
  EXPECT_EQ(done, 1);

  Tween c = tween::Move(tr, {0, 9, 0}, 1);
  Tween d = tween::Scale(tr, {1, 1, 1}, 1);
  // Stops every tween on this Transform, whatever property it drives: here a move and a scale.
  KillTweens(tr);
  EXPECT_FALSE(c.IsActive());
  EXPECT_FALSE(d.IsActive());
}

TEST_F(TweenTest, DestroyedTargetStopsQuietly) {
  int calls = 0;
  Tween t = tween::Move(tr, {10, 0, 0}, 1).OnComplete([&] { ++calls; }).OnUpdate([&] { ++calls; });
  Run(0.2f);
  // OnUpdate has been counting during the first 0.2 s; from zero, any later call shows.
  calls = 0;
  world.DestroyImmediate(go);
  Run(1);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(t.IsActive());
  t.Kill(true);  // still quiet: there is nothing to complete on
  EXPECT_EQ(calls, 0);

  GameObject* other = world.CreateObject("Icon");
  auto* image = other->AddComponent<Image>();
  Tween f = tween::Fade(*image, 0, 1).OnComplete([&] { ++calls; });
  other->RemoveComponent(image);
  world.Step(0.01f);  // removal happens at the end of the frame
  // Long enough for the 1 s fade to have completed had it outlived its image.
  Run(1);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(f.IsActive());
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweens) {
  GameObject* other = world.CreateObject("Other");
  Tween second;
  Tween victim = tween::Move(other->transform(), {0, 0, 50}, 10);
  tween::Move(tr, {1, 0, 0}, 0.2f).OnComplete([&] {
    // Runs inside the tween list's own update, so the list must cope with an insertion and a kill
    // while it is being walked. The new tween starts from x = 1, where the finished one left the
    // target.
    second = tween::Move(tr, {1, 5, 0}, 0.2f).SetEase(Ease::Linear);
    victim.Kill();
  });
  Run(0.2f);
  EXPECT_TRUE(second.IsActive());
  EXPECT_FALSE(victim.IsActive());
  Run(0.2f);
  EXPECT_NEAR(tr.position().y, 5, kEps);
  EXPECT_TRUE(second.IsComplete());
}

TEST_F(TweenTest, ClearingEverythingFromACallbackIsSafe) {
  // a scene teardown may start inside a completion callback
  tween::Move(tr, {1, 0, 0}, 0).OnComplete([&] { world.tweens().Clear(); });
  // Added after the clearing tween, so it is still waiting its turn when the list is emptied; a
  // scale of exactly 1 shows it never advanced.
  Tween later = tween::Scale(tr, {2, 2, 2}, 1);
  world.tweens().Update(0.1f);
  EXPECT_FALSE(later.IsActive());
  EXPECT_EQ(tr.localScale().x, 1);
}

TEST_F(TweenTest, DelayedCallsRunOnceAndCanBeKilled) {
  int ran = 0;
  DelayedCall call = Delay(world, 0.5f, [&] { ++ran; });
  // Adding 100 tells a killed call that ran anyway apart from the other call running twice.
  DelayedCall killed = Delay(world, 0.5f, [&] { ran += 100; });
  Run(0.4f);
  EXPECT_EQ(ran, 0);
  EXPECT_TRUE(call.IsActive());
  killed.Kill();
  EXPECT_FALSE(killed.IsActive());
  Run(0.2f);
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(call.IsActive());
  Run(1);
  EXPECT_EQ(ran, 1);
  // a delayed call may schedule the next one
  Delay(world, 0.1f, [&] { Delay(world, 0.1f, [&] { ++ran; }); });
  // The inner delay starts counting only when the outer call runs, so the pair needs about 0.2 s;
  // the third update leaves room.
  Run(0.3f);
  EXPECT_EQ(ran, 2);
}

TEST_F(TweenTest, TheWorldRunsTweensOnGameTime) {
  Tween t = tween::Move(tr, {3, 0, 0}, 0.5f);
  // Thirty frames of 1/60 s add up to the 0.5 s duration, with no direct update of the tween list.
  for (int i = 0; i < 30; ++i) world.Step(1 / 60.0f);
  EXPECT_TRUE(t.IsComplete());
  EXPECT_NEAR(tr.position().x, 3, kEps);
}

}  // namespace
}  // namespace engine
