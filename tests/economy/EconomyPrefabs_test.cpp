// The pickups' own motion: gem crystals spin and bob, the chest bobs, while the collider that takes
// the taps (and the pile's stored place) stays where the pile was dropped.
#include "economy/EconomyPrefabs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "EconomyFixture.h"
#include "economy/Collect3D.h"
#include "economy/CollectionManager.h"
#include "engine/GameObject.h"

namespace {

float Height(const engine::GameObject* o) { return o->transform().position().y; }

// The object carrying the collector of that kind: a pile's root, the chest's model.
engine::GameObject* Collector(EconomyWorld& g, OBJECT_TYPE type) {
  for (Collect3D* c : g.world.FindObjectsOfType<Collect3D>())
    if (c->ObjectType == type) return &c->gameObject();
  return nullptr;
}

TEST(EconomyPrefabsTest, GemCrystalsSpinAndBobAboveAStillPile) {
  EconomyWorld g(QuietLevel(false));
  g.Launch();
  g.wallet().Set3DGemsHere({2, 0, 1}, 3);
  g.Frames(1);
  engine::GameObject* pile = Collector(g, GEMS);
  ASSERT_NE(pile, nullptr);
  ASSERT_NE(pile->transform().Find("Gems"), nullptr);
  engine::GameObject* gems = &pile->transform().Find("Gems")->gameObject();
  const glm::quat turn0 = gems->transform().rotation();
  float highest = 0;
  for (int i = 0; i < 60; ++i) {  // one second: a half bob at 0.5 Hz
    g.Frames(1);
    highest = std::max(highest, Height(gems));
  }
  EXPECT_NEAR(highest, 0.2f, 0.01f) << "rises to twice the range";
  EXPECT_NEAR(glm::degrees(glm::angle(glm::inverse(turn0) * gems->transform().rotation())), 90.0f, 2.0f);
  EXPECT_EQ(pile->transform().position(), glm::vec3(2, 0, 1));
}

TEST(EconomyPrefabsTest, ChestBobsInsideAStillModel) {
  EconomyWorld g(QuietLevel(false));
  g.Launch();
  g.wallet().Set3DChestHere({1, 0, 2}, 100, 10);
  g.Frames(1);
  engine::GameObject* model = Collector(g, CHEST);
  ASSERT_NE(model, nullptr);
  ASSERT_NE(model->transform().Find("Visual"), nullptr);
  engine::GameObject* visual = &model->transform().Find("Visual")->gameObject();
  float highest = 0;
  for (int i = 0; i < 75; ++i) {  // 1.25 s: a half bob at 0.4 Hz
    g.Frames(1);
    highest = std::max(highest, Height(visual));
  }
  EXPECT_NEAR(highest, 0.16f, 0.01f);
  EXPECT_EQ(model->transform().position(), glm::vec3(1, 0, 2));
}

}  // namespace
