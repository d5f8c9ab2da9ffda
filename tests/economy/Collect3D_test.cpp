#include "economy/Collect3D.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "EconomyFixture.h"
#include "board/GameManager.h"
#include "board/GridHelper.h"
#include "economy/CollectionManager.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "ui/UIManager.h"

namespace {

// A finger press and release over a world point, in two frames.
void Tap(EconomyWorld& g, glm::vec3 worldPoint) {
  engine::Input& in = g.world.input();
  in.pointer = glm::vec2(g.world.mainCamera()->WorldToScreenPoint(worldPoint));
  in.pressed = in.held = true;
  g.Frames(1);
  in.pressed = in.held = false;
  in.released = true;
  g.Frames(1);
  in.released = false;
}

Collect3D* PileOf(engine::GameObject* pickup) { return pickup->GetComponentInChildren<Collect3D>(true); }

}  // namespace

TEST(Collect3D, PilesWithoutAmountsCarryTheFallbackCoins) {
  EconomyWorld g(QuietLevel(false));
  g.Launch();
  engine::GameObject* coins = g.wallet().Set3DCoinHere({2, 0, 2}, 0);
  EXPECT_EQ(PileOf(coins)->TotalCoins, 50);
  g.wallet().Set3DGemsHere({3, 0, 2}, 0);
  Collect3D* gems = nullptr;
  for (Collect3D* c : g.world.FindObjectsOfType<Collect3D>())
    if (c->ObjectType == GEMS) gems = c;
  ASSERT_NE(gems, nullptr);
  EXPECT_EQ(gems->TotalCoins, 50);
  EXPECT_EQ(gems->TotalGems, 0);
  gems->Collect();  // a gem pile never pays coins
  g.Seconds(3);
  EXPECT_EQ(g.Coins(), 200);
  EXPECT_EQ(g.Gems(), 10);
}

TEST(Collect3D, TappingAPileFliesItsCoinsAndRemovesIt) {
  EconomyWorld g(QuietLevel(false));
  g.Launch();
  int called = 0;
  g.wallet().Set3DCoinHere({2, 0, 2}, 75, [&] { ++called; });
  ASSERT_EQ(g.PickupCount(), 1);
  Tap(g, {2, 0.3f, 2});
  EXPECT_EQ(called, 1);
  EXPECT_EQ(g.PickupCount(), 0);
  EXPECT_EQ(g.coinCounter->transform().childCount(), CollectionManager::kCoinIcons);
  g.Seconds(3);
  EXPECT_EQ(g.Coins(), 275);
}

TEST(Collect3D, OnlyATouchFromLayerNineCollects) {
  for (int layer : {9, 0}) {
    SCOPED_TRACE(layer);
    EconomyWorld g(QuietLevel(false));
    g.Launch();
    g.wallet().Set3DCoinHere({2, 0, 2}, 30);
    engine::GameObject* toucher = g.world.CreateObject("Toucher");
    toucher->setLayer(layer);
    toucher->transform().setPosition({2, 0.3f, 2});
    toucher->AddComponent<engine::SphereCollider>()->radius = 0.3f;
    g.Seconds(3, 0.02f);
    EXPECT_EQ(g.PickupCount(), layer == 9 ? 0 : 1);
    EXPECT_EQ(g.Coins(), layer == 9 ? 230 : 200);
  }
}

// A pile on the board survives a restart where it lay; collected, it is gone for good.
TEST(Collect3D, PilesAreStoredUntilCollected) {
  EconomyWorld g(QuietLevel(false));
  g.Launch();
  g.wallet().Set3DCoinHere({2, 0, 2}, 75);
  g.wallet().Set3DGemsHere({3, 0, 1}, 4);
  std::vector<std::string> keys;
  for (auto& [key, value] : g.prefs->All())
    if (key.rfind("Pickup_", 0) == 0) keys.push_back(key);
  ASSERT_EQ(keys.size(), 2u);
  const auto first = nlohmann::json::parse(g.prefs->GetString(keys[0]));
  EXPECT_EQ(first["coins"], 75);

  g.Restart();
  g.Frames(1);
  ASSERT_EQ(g.PickupCount(), 2);
  Collect3D* coins = nullptr;
  for (Collect3D* c : g.world.FindObjectsOfType<Collect3D>())
    if (c->ObjectType == COINS) coins = c;
  ASSERT_NE(coins, nullptr);
  EXPECT_EQ(coins->TotalCoins, 75);
  EXPECT_NEAR(glm::distance(coins->transform().position(), glm::vec3(2, 0, 2)), 0.0f, 1e-5f);

  Tap(g, {2, 0.3f, 2});
  g.Seconds(3);
  EXPECT_EQ(g.Coins(), 275);
  g.Restart();
  g.Frames(1);
  ASSERT_EQ(g.PickupCount(), 1);
  EXPECT_EQ(g.world.FindObjectOfType<Collect3D>()->ObjectType, GEMS);
  g.wallet().RestorePickups();  // a second call adds nothing
  EXPECT_EQ(g.PickupCount(), 1);
}

// Each stored pile stands or falls alone: one of any bad kind is logged and removed, and every
// good one around it comes back.
TEST(Collect3D, AnUnreadableStoredPileIsDroppedAndTheRestLoad) {
  const char* bad[] = {
      "{not json",
      R"({"kind":"coins","x":1,"y":0,"z":2,"coins":20,"gems":0})",   // a member of another kind
      R"({"kind":0,"x":"1","y":0,"z":2,"coins":20,"gems":0})",
      R"({"kind":0,"x":1,"y":0,"z":2,"coins":2.5,"gems":0})",
      R"({"kind":0,"x":1e300,"y":0,"z":2,"coins":20,"gems":0})",     // no float position
      R"({"kind":2,"x":1,"y":0,"z":2,"coins":20,"gems":0})",         // the chest is never stored
      R"({"kind":0,"y":0,"z":2,"coins":20,"gems":0})",
      R"([0,1,0,2,20,0])",
  };
  for (const char* text : bad) {
    EconomyWorld g(QuietLevel(false));
    g.prefs->SetString("Pickup_3", text);
    g.prefs->SetString("Pickup_4", R"({"kind":0,"x":1,"y":0,"z":2,"coins":20,"gems":0})");
    g.prefs->SetString("Pickup_5", R"({"kind":1,"x":2,"y":0,"z":2,"coins":0,"gems":3})");
    g.Launch();
    g.Frames(1);
    EXPECT_EQ(g.PickupCount(), 2) << text;
    EXPECT_FALSE(g.prefs->HasKey("Pickup_3")) << text;
    EXPECT_TRUE(g.world.log().Contains("Pickup_3")) << text;
  }
}

// Amounts past 32 bits are held at the limit, said once; keys the game never writes are left alone.
TEST(Collect3D, StoredPileAmountsAreClampedAndOddKeysIgnored) {
  EconomyWorld g(QuietLevel(false));
  g.prefs->SetString("Pickup_4", R"({"kind":0,"x":1,"y":0,"z":2,"coins":18446744073709551615,"gems":0})");
  g.prefs->SetString("Pickup_5", R"({"kind":1,"x":2,"y":0,"z":2,"coins":0,"gems":-99999999999})");
  g.prefs->SetString("Pickup_6x", R"({"kind":0,"x":1,"y":0,"z":2,"coins":1,"gems":0})");
  g.Launch();
  g.Frames(1);
  ASSERT_EQ(g.PickupCount(), 2);
  for (Collect3D* c : g.world.FindObjectsOfType<Collect3D>()) {
    if (c->ObjectType == COINS) EXPECT_EQ(c->TotalCoins, std::numeric_limits<int32_t>::max());
    else EXPECT_EQ(c->TotalGems, std::numeric_limits<int32_t>::min());
  }
  EXPECT_TRUE(g.world.log().Contains("Pickup_4"));
  EXPECT_TRUE(g.prefs->HasKey("Pickup_6x"));
}

// A counter that is behind the stored piles, of another kind, negative or at its limit never
// hands out a key that is taken: every pile is still there after a restart.
TEST(Collect3D, ABadPileCounterNeverCostsAPile) {
  auto planted = [](engine::Prefs& p) {
    p.SetString("Pickup_1", R"({"kind":0,"x":1,"y":0,"z":2,"coins":20,"gems":0})");
    p.SetString("Pickup_2", R"({"kind":0,"x":2,"y":0,"z":2,"coins":30,"gems":0})");
    p.SetString("Pickup_2147483647", R"({"kind":0,"x":3,"y":0,"z":2,"coins":40,"gems":0})");
  };
  const std::vector<std::function<void(engine::Prefs&)>> counters{
      [](engine::Prefs& p) { p.SetInt("PickupCounter", 0); },
      [](engine::Prefs& p) { p.SetString("PickupCounter", "seven"); },
      [](engine::Prefs& p) { p.SetInt("PickupCounter", -5); },
      [](engine::Prefs& p) { p.SetInt("PickupCounter", std::numeric_limits<int32_t>::max()); },
  };
  for (size_t i = 0; i < counters.size(); ++i) {
    EconomyWorld g(QuietLevel(false));
    planted(*g.prefs);
    counters[i](*g.prefs);
    g.Launch();
    g.Frames(1);
    g.wallet().Set3DCoinHere({0, 0, 0}, 75);  // before and after the restore, as offline kills do
    g.Restart();
    g.Frames(1);
    EXPECT_EQ(g.PickupCount(), 4) << "counter case " << i;
    int total = 0;
    for (Collect3D* c : g.world.FindObjectsOfType<Collect3D>()) total += c->TotalCoins;
    EXPECT_EQ(total, 20 + 30 + 40 + 75) << "counter case " << i;
  }
}

// A world torn down without Quit runs no OnDestroyed; no scene manager may point into it after.
TEST(Collect3D, AWorldTornDownWithoutQuitLeavesNoManagerBehind) {
  {
    EconomyWorld g(QuietLevel(false));
    g.Launch();
    g.Frames(2);
    ASSERT_NE(CollectionManager::instance, nullptr);
    ASSERT_NE(UIManager::instance, nullptr);
    ASSERT_NE(GridHelper::instance, nullptr);
    ASSERT_NE(GameManager::instance, nullptr);
  }
  EXPECT_EQ(CollectionManager::instance, nullptr);
  EXPECT_EQ(UIManager::instance, nullptr);
  EXPECT_EQ(GridHelper::instance, nullptr);
  EXPECT_EQ(GameManager::instance, nullptr);
}

// The chest is armed 0.5 s after it appears; a tap before that is ignored instead of spending it.
TEST(Collect3D, TheChestPaysOnceAfterItIsArmedAndOpensTheWinPanel) {
  EconomyWorld g(QuietLevel(false));
  g.Launch();
  g.Frames(1);
  g.wallet().Set3DChestHere({2, 0, 2}, 100, 10);
  Collect3D* chest = g.world.FindObjectOfType<Collect3D>();
  ASSERT_NE(chest, nullptr);
  ASSERT_EQ(chest->ObjectType, CHEST);
  g.Seconds(0.2);
  chest->Collect();
  EXPECT_FALSE(chest->Collected());
  EXPECT_TRUE(chest->gameObject().GetComponent<engine::Collider>()->enabled()) << "still collectable";
  g.Seconds(0.4);
  EXPECT_TRUE(chest->Armed);
  EXPECT_EQ(chest->TotalCoins, 100);
  chest->Collect();
  chest->Collect();
  EXPECT_TRUE(chest->Collected());
  EXPECT_FALSE(chest->gameObject().GetComponent<engine::Collider>()->enabled());
  g.Seconds(1.4);
  EXPECT_FALSE(UIManager::instance->WinPanel->activeSelf());
  g.Seconds(0.2);
  EXPECT_TRUE(UIManager::instance->WinPanel->activeSelf());
  g.Seconds(3);
  EXPECT_EQ(g.Coins(), 300);
  EXPECT_EQ(g.Gems(), 20);
}

TEST(Collect3D, TheChestSceneSwoopsTheCameraTowardTheChest) {
  EconomyWorld g(QuietLevel(false));
  g.Launch();
  g.wallet().Set3DChestHere({2, 0, 2}, 100, 10);
  g.Frames(1);
  engine::Camera* cam = g.world.mainCamera();
  ASSERT_EQ(cam->transform().parent()->gameObject().name(), "Rotator");
  g.Seconds(1.6);
  auto* chest = g.world.FindObjectOfType<Collect3D>();
  EXPECT_EQ(chest->animator->lastTrigger, "open");
  g.Seconds(5.5);
  const glm::vec3 local = cam->transform().localPosition();
  EXPECT_NEAR(local.x, 0.6f, 1e-3f);
  EXPECT_NEAR(local.y, 5.0f, 1e-3f);
  EXPECT_NEAR(local.z, -7.0f, 1e-3f);
  // the camera ends looking at the chest
  const glm::vec3 toChest = glm::normalize(chest->transform().position() - cam->transform().position());
  EXPECT_GT(glm::dot(cam->transform().forward(), toChest), 0.99f);
}

// A level reset right after the chest is opened: the panel's delayed call outlives the scene, yet the
// new game starts on its main panel.
TEST(Collect3D, ResetAfterOpeningTheChestStartsOnTheMainPanel) {
  EconomyWorld g(QuietLevel(false));
  g.Launch();
  g.Frames(1);
  g.wallet().Set3DChestHere({2, 0, 2}, 100, 10);
  g.Seconds(0.6);
  Collect3D* chest = g.world.FindObjectOfType<Collect3D>();
  ASSERT_NE(chest, nullptr);
  chest->Collect();
  ASSERT_TRUE(chest->Collected());
  UIManager::instance->ResetAll();
  g.Seconds(3);
  ASSERT_NE(UIManager::instance, nullptr);
  EXPECT_FALSE(UIManager::instance->WinPanel->activeSelf());
  EXPECT_TRUE(UIManager::instance->MainPanel->activeSelf());
}
