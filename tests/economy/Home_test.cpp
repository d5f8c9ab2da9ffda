#include "economy/Home.h"

#include <vector>

#include <gtest/gtest.h>

#include "EconomyFixture.h"
#include "board/GameManager.h"
#include "economy/CollectionManager.h"
#include "engine/GameObject.h"
#include "engine/UI.h"
#include "units/CircleProgress.h"

namespace {

// Steps until the home has just paid (its progress restarted from 0), then lets that payout finish
// counting with production held.
void UntilPayout(EconomyWorld& g) {
  for (int i = 0; i < 1000; ++i) {
    g.Frames(1);
    if (g.home().Progress() == 0.0f) {
      const float speed = g.home().Speed;
      g.home().Speed = 0;
      g.Frames(20, 0.02f);
      g.home().Speed = speed;
      return;
    }
  }
  FAIL() << "the home never paid";
}

}  // namespace

TEST(Home, ProgressFillsAndPaysOnceItPassesFull) {
  EconomyWorld g(EconomyLevel(false));
  g.Launch();
  UntilPayout(g);
  const int base = g.Coins();
  std::vector<float> seen;
  for (int i = 0; i < 4; ++i) {
    g.Frames(1, 0.3f);
    seen.push_back(g.home().Progress());
  }
  EXPECT_NEAR(seen[0], 0.3f, 1e-5f);
  EXPECT_NEAR(seen[1], 0.6f, 1e-5f);
  EXPECT_NEAR(seen[2], 0.9f, 1e-5f);
  EXPECT_EQ(seen[3], 0.0f);
  EXPECT_EQ(g.home().CurrentIndicator->m_ProgressImage->fill(), 0.0f);
  g.Frames(10, 0.02f);
  EXPECT_EQ(g.Coins(), base + 8);
}

TEST(Home, AProgressOfExactlyOneDoesNotPay) {
  EconomyWorld g(EconomyLevel(false));
  g.Launch();
  UntilPayout(g);
  const int base = g.Coins();
  g.Frames(4, 0.25f);
  EXPECT_EQ(g.home().Progress(), 1.0f);
  EXPECT_EQ(g.Coins(), base);
  EXPECT_EQ(g.home().CurrentIndicator->m_ProgressImage->fill(), 1.0f);
  g.Frames(1, 0.25f);
  EXPECT_EQ(g.home().Progress(), 0.0f);
  EXPECT_GT(g.Coins(), base);
}

// Above 10 coins the excess is paid in one write, then 10 single coins on 10 physics steps.
TEST(Home, YieldsAreCountedByTheRule) {
  struct Case {
    int yield, first, changes;
  };
  for (Case c : {Case{8, 1, 8}, Case{32, 23, 10}}) {
    SCOPED_TRACE(c.yield);
    EconomyWorld g(EconomyLevel(false));
    g.Launch();
    UntilPayout(g);
    g.Frames(20, 0.02f);
    g.home().ArchiveCoins = c.yield;
    g.home().Speed = 0;
    int prev = g.Coins();
    const int base = prev;
    g.home().GetCoin(c.yield);
    std::vector<int> changes{g.Coins() - prev};
    prev = g.Coins();
    for (int i = 0; i < 30; ++i) {
      g.Frames(1, 0.02f);
      if (g.Coins() != prev) changes.push_back(g.Coins() - prev);
      prev = g.Coins();
    }
    EXPECT_EQ(g.Coins(), base + c.yield);
    EXPECT_EQ(changes.front(), c.first);
    EXPECT_EQ(static_cast<int>(changes.size()), c.changes);
  }
}

TEST(Home, NothingMovesOutsideStart) {
  EconomyWorld g(EconomyLevel(false));
  g.Launch();
  g.Frames(10);
  g.manager().GameState = GAME_STATE::WIN;
  g.Frames(10);
  const float p = g.home().Progress();
  const int coins = g.Coins();
  g.Seconds(3);
  EXPECT_EQ(g.home().Progress(), p);
  EXPECT_EQ(g.Coins(), coins);
}

// After an upgrade the button is judged by the new price at once, and an upgrade never drives
// the balance below zero.
TEST(Home, UpgradeDoublesPriceAndYieldAndTheButtonFollowsTheNewPrice) {
  EconomyWorld g(QuietLevel(false));
  g.Launch();
  g.Frames(2);
  Home& home = g.home();
  ASSERT_NE(home.UpdateBTN, nullptr);
  EXPECT_EQ(home.UpdateBTN->gameObject().name(), "HomeUpgradeBTN");
  EXPECT_EQ(home.UpdateCoinCostText->text, "200");
  EXPECT_EQ(home.ArchiveCoinText->text, "8");

  g.wallet().SetCoins(500);
  ASSERT_TRUE(home.UpdateBTN->interactable);
  ASSERT_TRUE(g.Click("HomeUpgradeBTN"));
  EXPECT_EQ(g.Coins(), 300);
  EXPECT_EQ(g.manager().UpdateHomeCost, 400);
  EXPECT_EQ(home.ArchiveCoins, 16);
  EXPECT_EQ(home.UpdateCoinCostText->text, "400");
  EXPECT_EQ(home.ArchiveCoinText->text, "16");
  EXPECT_FALSE(home.UpdateBTN->interactable) << "300 coins do not cover the new price of 400";
  EXPECT_FALSE(g.Click("HomeUpgradeBTN"));

  home.OnClickUpdateHome();  // even called directly it refuses what the balance cannot cover
  EXPECT_EQ(g.Coins(), 300);
  EXPECT_EQ(g.manager().UpdateHomeCost, 400);

  g.wallet().SetCoins(400);  // equal is not enough: the price must be below the balance
  EXPECT_FALSE(home.UpdateBTN->interactable);
  g.wallet().SetCoins(401);
  EXPECT_TRUE(home.UpdateBTN->interactable);
}
