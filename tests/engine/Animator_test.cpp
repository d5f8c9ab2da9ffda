/*
 * Checks the parameter store and state time of Animator, and the play time of ParticleSystem, on
 * objects in a bare World. Setters and triggers act at once, without a step, while both kinds of
 * time advance only through World::Step. The step is 0.02 s throughout, so the expected times are
 * step counts times 0.02.
 */
#include "engine/Animator.h"

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Particles.h"
#include "engine/World.h"

namespace engine {
namespace {

// A trigger has two separate parts: a pending mark, which consuming or resetting clears, and a
// count of how often it was set, which outlives the mark.
TEST(AnimatorTest, ParametersAndTriggers) {
  World world;
  auto* anim = world.CreateObject("Knight")->AddComponent<Animator>();
  EXPECT_EQ(anim->GetInteger("Power"), 0);  // never set
  anim->SetInteger("Power", 3);
  anim->SetFloat("Speed", 1.5f);
  anim->SetBool("Walk", true);
  EXPECT_EQ(anim->GetInteger("Power"), 3);
  EXPECT_EQ(anim->GetFloat("Speed"), 1.5f);
  EXPECT_TRUE(anim->GetBool("Walk"));

  EXPECT_FALSE(anim->WasTriggered("Attack"));
  anim->SetTrigger("Attack");
  anim->SetTrigger("Attack");
  anim->SetTrigger("Cheer");
  EXPECT_TRUE(anim->WasTriggered("Attack"));
  EXPECT_TRUE(anim->WasTriggered("Attack"));  // looking does not clear it
  EXPECT_EQ(anim->lastTrigger, "Cheer");
  EXPECT_EQ(anim->TriggerCount("Attack"), 2);
  // Two sets leave a single mark, so one consume clears it although the count is 2.
  EXPECT_TRUE(anim->ConsumeTrigger("Attack"));
  EXPECT_FALSE(anim->WasTriggered("Attack"));
  anim->ResetTrigger("Cheer");
  EXPECT_FALSE(anim->WasTriggered("Cheer"));
  EXPECT_EQ(anim->TriggerCount("Cheer"), 1);

  // Each kind names its own parameters: one name used by several kinds is several parameters.
  anim->SetFloat("Power", 0.25f);
  anim->SetTrigger("Power");
  EXPECT_EQ(anim->GetInteger("Power"), 3);
  EXPECT_EQ(anim->GetFloat("Power"), 0.25f);
  EXPECT_FALSE(anim->GetBool("Power"));
  EXPECT_EQ(anim->TriggerCount("Power"), 1);
  // Speed was set as a float only, so it has no trigger count.
  EXPECT_EQ(anim->TriggerCount("Speed"), 0);
}

TEST(ParticleSystemTest, StopsAfterItsDurationUnlessLooping) {
  World world;
  auto* once = world.CreateObject("Burst")->AddComponent<ParticleSystem>();
  auto* looped = world.CreateObject("Smoke")->AddComponent<ParticleSystem>();
  once->duration = looped->duration = 0.5f;
  looped->loop = true;
  once->Play();
  looped->Play();
  for (int i = 0; i < 20; ++i) world.Step(0.02f);  // 0.4 s
  EXPECT_TRUE(once->IsPlaying());
  // Brings the total to 0.6 s. Checking at 0.4 and 0.6 keeps well clear of the 0.5 s limit, so
  // rounding in the summed steps cannot decide the result.
  for (int i = 0; i < 10; ++i) world.Step(0.02f);
  EXPECT_FALSE(once->IsPlaying());
  EXPECT_TRUE(looped->IsPlaying());
  looped->Stop();
  EXPECT_FALSE(looped->IsPlaying());
  once->Play();
  EXPECT_TRUE(once->IsPlaying());
  // Playing again after the end starts from zero; time left over from the first run would stop it
  // early.
  EXPECT_EQ(once->time(), 0);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The time in the state counts the frames the animator runs in, from its first one, and stops
// while its object is inactive.
TEST(AnimatorTest, StateTimeCountsRunningFramesOnly) {
  World world;
  auto* anim = world.CreateObject("Knight")->AddComponent<Animator>();
  for (int i = 0; i < 30; ++i) world.Step(0.02f);
  EXPECT_NEAR(float(anim->stateTime), 0.6f, 1e-4f);
  // Setting a trigger restarts the state time immediately, before another step.
  anim->SetTrigger("die");
  EXPECT_EQ(float(anim->stateTime), 0.0f);
  for (int i = 0; i < 10; ++i) world.Step(0.02f);
  anim->gameObject().SetActive(false);
  for (int i = 0; i < 50; ++i) world.Step(0.02f);
  // Ten active steps give 0.2 s; the 50 inactive ones add nothing.
  EXPECT_NEAR(float(anim->stateTime), 0.2f, 1e-4f);
  anim->gameObject().SetActive(true);
  for (int i = 0; i < 5; ++i) world.Step(0.02f);
  // Reactivating resumes the count instead of restarting it: 0.2 + 5 x 0.02 = 0.3.
  EXPECT_NEAR(float(anim->stateTime), 0.3f, 1e-4f);
}

}  // namespace
}  // namespace engine
