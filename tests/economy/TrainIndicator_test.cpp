#include "economy/TrainIndicator.h"

#include <vector>

#include <gtest/gtest.h>

#include "EconomyFixture.h"
#include "board/GameManager.h"
#include "economy/CollectionManager.h"
#include "engine/GameObject.h"
#include "engine/UI.h"

namespace {

// The mill's work is already complete in the store: it starts unlocked with its panel.
LevelFile UnlockedMill() {
  LevelFile level = QuietLevel(true);
  PutCell(level, 6, CELL_GRID_TYPE::OCCUPIED, CELL_ITEM::TRAIN, 0, 1, 120);
  return level;
}

struct MillGame {
  EconomyWorld g{UnlockedMill()};
  TrainIndicator* panel = nullptr;
  MillGame() {
    g.Launch();
    g.Frames(2);
    panel = g.panel();
  }
  bool CoinsButtonUp() { return g.Button("Mill0/CoinsBTN")->gameObject().activeInHierarchy(); }
  void BuyAutomation() {
    ASSERT_TRUE(g.Click("Mill0/AutomationBTN"));
    ASSERT_TRUE(g.Click("AutomateBTN"));
  }
};

}  // namespace

TEST(TrainIndicator, ManualCycleShowsTheCollectButtonAndATapPaysTheYield) {
  MillGame m;
  ASSERT_NE(m.panel, nullptr);
  EXPECT_FALSE(m.panel->Activated());
  EXPECT_FALSE(m.g.Button("Mill0/UpdateCoinBTN")->gameObject().activeInHierarchy());
  ASSERT_TRUE(m.g.Click("Mill0/ActivateBTN"));
  EXPECT_TRUE(m.panel->Activated());
  EXPECT_FALSE(m.g.Button("Mill0/ActivateBTN")->gameObject().activeInHierarchy());
  m.g.Seconds(9.9);
  EXPECT_FALSE(m.CoinsButtonUp());
  EXPECT_NEAR(m.panel->Fill(), 0.99f, 0.01f);
  m.g.Seconds(0.2);
  EXPECT_TRUE(m.CoinsButtonUp());
  EXPECT_FLOAT_EQ(m.panel->Fill(), 1.0f);
  const int base = m.g.Coins();
  ASSERT_TRUE(m.g.Click("Mill0/CoinsBTN"));
  EXPECT_FALSE(m.CoinsButtonUp());
  m.g.Frames(1);
  EXPECT_LT(m.panel->Fill(), 0.01f) << "the bar starts again";
  m.g.Seconds(2.5);
  EXPECT_EQ(m.g.Coins(), base + 8);
}

// Outside START a finished cycle pays once; further taps on the button that stays up pay nothing.
TEST(TrainIndicator, OneFinishedCyclePaysOnce) {
  MillGame m;
  m.g.Click("Mill0/ActivateBTN");
  m.g.Seconds(10.1);
  const int base = m.g.Coins();
  m.g.manager().GameState = GAME_STATE::WIN;
  ASSERT_TRUE(m.g.Click("Mill0/CoinsBTN"));
  EXPECT_TRUE(m.CoinsButtonUp()) << "no new cycle outside START";
  m.g.Click("Mill0/CoinsBTN");
  m.g.Click("Mill0/CoinsBTN");
  m.g.Seconds(3);
  EXPECT_EQ(m.g.Coins(), base + 8);
}

// Automation costs 5 gems; afterwards each full cycle is counted in directly: yield 64 pays 34 at
// once, then 30 single coins, and the next cycle starts by itself.
TEST(TrainIndicator, AutomatedCyclesCountTheYieldIn) {
  MillGame m;
  m.g.Click("Mill0/ActivateBTN");
  m.panel->CoinsArchive = 64;
  m.BuyAutomation();
  EXPECT_TRUE(m.panel->isAutomation);
  EXPECT_EQ(m.g.Gems(), 5);
  EXPECT_FALSE(m.g.Button("Mill0/AutomationBTN")->interactable);
  EXPECT_EQ(m.g.Button("Mill0/AutomationBTN")->gameObject().GetComponent<engine::Image>()->sprite, "auto_on");
  m.g.Seconds(9.9, 0.02f);
  int prev = m.g.Coins();
  const int base = prev;
  std::vector<int> changes;
  for (int i = 0; i < 60; ++i) {
    m.g.Frames(1, 0.02f);
    if (m.g.Coins() != prev) changes.push_back(m.g.Coins() - prev);
    prev = m.g.Coins();
  }
  EXPECT_EQ(m.g.Coins(), base + 64);
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.front(), 35);
  EXPECT_EQ(changes.size(), 30u);
  EXPECT_EQ(m.panel->CoinsArchive, 64);
  EXPECT_TRUE(m.panel->CycleRunning());
  EXPECT_FALSE(m.CoinsButtonUp());
}

TEST(TrainIndicator, FewerThanFiveGemsBuyNoAutomation) {
  MillGame m;
  m.g.Click("Mill0/ActivateBTN");
  m.g.wallet().SetGems(4);
  ASSERT_TRUE(m.g.Click("Mill0/AutomationBTN"));
  EXPECT_FALSE(m.g.Click("AutomateBTN"));
  EXPECT_FALSE(m.panel->isAutomation);
  EXPECT_EQ(m.g.Gems(), 4);
}

TEST(TrainIndicator, AutomationOnAFullBarPaysTheWaitingYieldAndStartsACycle) {
  MillGame m;
  m.g.Click("Mill0/ActivateBTN");
  m.g.Seconds(10.1);
  ASSERT_TRUE(m.CoinsButtonUp());
  const int base = m.g.Coins();
  m.BuyAutomation();
  EXPECT_TRUE(m.panel->CycleRunning());
  EXPECT_FALSE(m.CoinsButtonUp());
  m.g.Seconds(2.5);
  EXPECT_EQ(m.g.Coins(), base + 8);
}

// Switched on halfway through a cycle, automation starts no second cycle beside the running one:
// the next payout comes when the running cycle ends, and then one cycle later.
TEST(TrainIndicator, AutomationNeverStartsASecondCycle) {
  MillGame m;
  m.g.Click("Mill0/ActivateBTN");
  m.g.Seconds(5);
  const int base = m.g.Coins();
  m.BuyAutomation();
  m.g.Seconds(5.5);
  EXPECT_EQ(m.g.Coins(), base + 8);
  m.g.Seconds(5.5);  // 16 s: a second cycle started at 5 s would have paid by now
  EXPECT_EQ(m.g.Coins(), base + 8);
  m.g.Seconds(5);
  EXPECT_EQ(m.g.Coins(), base + 16);
}

// The upgrade button is judged by the new price at once; the balance never goes below zero.
TEST(TrainIndicator, UpgradeDoublesYieldAndPrice) {
  MillGame m;
  m.g.Click("Mill0/ActivateBTN");
  m.g.wallet().SetCoins(600);
  EXPECT_TRUE(m.g.Button("Mill0/UpdateCoinBTN")->interactable);
  ASSERT_TRUE(m.g.Click("Mill0/UpdateCoinBTN"));
  EXPECT_EQ(m.g.Coins(), 344);
  EXPECT_EQ(m.panel->CoinsArchive, 16);
  EXPECT_EQ(m.panel->UpdateCoinCost, 512);
  EXPECT_EQ(m.panel->m_ArchiveCoinTXT->text, "16");
  EXPECT_EQ(m.panel->m_UpdateArchiveCostTXT->text, "512");
  EXPECT_FALSE(m.g.Button("Mill0/UpdateCoinBTN")->interactable);
  m.panel->OnClickUpdateCoinCost();
  EXPECT_EQ(m.g.Coins(), 344);
  EXPECT_EQ(m.panel->UpdateCoinCost, 512);
}

TEST(TrainIndicator, CountingInterruptedByQuitIsCreditedOnce) {
  MillGame m;
  m.g.Click("Mill0/ActivateBTN");
  m.panel->CoinsArchive = 64;
  m.BuyAutomation();
  m.g.Seconds(10.1, 0.02f);
  const int base = m.g.wallet().Coins();
  ASSERT_GT(m.g.wallet().PendingCoins(), 0);
  const int owed = static_cast<int>(m.g.wallet().PendingCoins());
  m.g.world.Quit();
  EXPECT_EQ(m.g.prefs->GetInt("m_Coins"), base + owed);
}
