/*
 * Drives the coin and gem balances through a launched scene and checks them in the wallet, the
 * stored prefs and the HUD texts. Each case builds its own EconomyWorld, seeding prefs before
 * Launch where it needs a stored balance. For gradual counting, Track samples one balance per
 * frame and Analyse reduces the samples to the first change, the number of changes and their sum.
 * The last case breaks off a running count in three ways.
 */
#include "economy/CollectionManager.h"

#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "EconomyFixture.h"
#include "board/GameManager.h"
#include "economy/Home.h"
#include "engine/GameObject.h"
#include "engine/UI.h"
#include "ui/UIManager.h"

namespace {

// Balance after every frame, stepped at one physics step per frame.
std::vector<int> Track(EconomyWorld& g, double seconds, int (EconomyWorld::*read)() const) {
  std::vector<int> out;
  // Adding 0.5 rounds to the nearest frame; a quotient landing just under a whole number would
  // otherwise lose one to the cast.
  const int frames = static_cast<int>(seconds / 0.02 + 0.5);
  for (int i = 0; i < frames; ++i) {
    // Sampling after each 0.02 s step keeps coins counted on separate physics steps from merging
    // into one change.
    g.Frames(1, 0.02f);
    out.push_back((g.*read)());
  }
  return out;
}

struct Steps {
  int first = 0;           // the first change
  int changes = 0;         // frames in which the balance changed
  int total = 0;
  // Zero-based sample index, so elapsed frames are firstFrame + 1; stays -1 if the balance never
  // moves.
  int firstFrame = -1;
};

// Differences each sample with the one before it, starting from before. With before = 0, samples
// 0, 71, 72, 72 give first 71, changes 2, total 72 and firstFrame 1.
Steps Analyse(int before, const std::vector<int>& v) {
  Steps s;
  int prev = before;
  for (size_t i = 0; i < v.size(); ++i) {
    const int d = v[i] - prev;
    prev = v[i];
    if (d == 0) continue;
    if (s.changes == 0) {
      s.first = d;
      s.firstFrame = static_cast<int>(i);
    }
    ++s.changes;
    s.total += d;
  }
  return s;
}

}  // namespace

TEST(CollectionManager, FirstLaunchStoresAndShowsTheDefaults) {
  EconomyWorld g(QuietLevel(false));
  EXPECT_FALSE(g.prefs->HasKey("m_Coins"));
  g.Launch();
  g.Frames(1);
  EXPECT_EQ(g.prefs->GetInt("m_Coins", -1), 200);
  EXPECT_EQ(g.prefs->GetInt("m_Gems", -1), 10);
  ASSERT_FALSE(UIManager::instance->CoinTexts.empty());
  EXPECT_EQ(UIManager::instance->CoinTexts[0]->text, "200");
  EXPECT_EQ(UIManager::instance->GemsTexts[0]->text, "10");
}

TEST(CollectionManager, StoredBalancesWinOverTheDefaultsAndNegativesShowTheirSign) {
  EconomyWorld g(QuietLevel(false));
  // A stored 0 must count as a balance; taken for a missing key, it would turn into the default
  // 200.
  g.prefs->SetInt("m_Coins", 0);
  g.prefs->SetInt("m_Gems", 3);
  g.Launch();
  g.Frames(1);
  EXPECT_EQ(g.Coins(), 0);
  EXPECT_EQ(g.Gems(), 3);
  g.wallet().SetCoins(-30);
  EXPECT_EQ(g.prefs->GetInt("m_Coins"), -30);
  EXPECT_EQ(UIManager::instance->CoinTexts[0]->text, "-30");
}

TEST(CollectionManager, BalancesSaturateInsteadOfWrapping) {
  EconomyWorld g(QuietLevel(false));
  // The additions below overshoot the int range by 95 coins and 99 gems.
  g.prefs->SetInt("m_Coins", INT_MAX - 5);
  g.prefs->SetInt("m_Gems", INT_MIN + 1);
  g.Launch();
  g.wallet().AddCoins(100);
  g.wallet().AddGems(-100);
  EXPECT_EQ(g.Coins(), INT_MAX);
  EXPECT_EQ(g.Gems(), INT_MIN);
}

// Below 50 coins single steps; from 50 a lump of amount - 50, then 50 single steps. Counting starts
// 0.5 + 15 x 0.02 + 0.3 = 1.1 s after the call.
TEST(CollectionManager, CoinFlightCountsByTheRule) {
  struct Case {
    int amount, firstChange, changes;
  };
  // For 120 the lump of 70 and the first single coin share a frame, hence 71, then 49 singles. At
  // 50 the lump is 0.
  for (Case c : {Case{49, 1, 49}, Case{50, 1, 50}, Case{120, 71, 50}}) {
    SCOPED_TRACE(c.amount);
    EconomyWorld g(QuietLevel(false));
    g.Launch();
    g.Frames(2);
    g.wallet().SetCoins(0);
    g.wallet().SetCoinsFromScreenPoint({270, 480, 0}, c.amount);
    EXPECT_EQ(g.coinCounter->transform().childCount(), CollectionManager::kCoinIcons);
    // Four seconds outlast the longest count: 1.1 s plus 50 steps of 0.02 s is about 2.1 s.
    const Steps s = Analyse(0, Track(g, 4.0, &EconomyWorld::Coins));
    EXPECT_EQ(s.total, c.amount);
    EXPECT_EQ(s.first, c.firstChange);
    EXPECT_EQ(s.changes, c.changes);
    const double start = 0.02 * (s.firstFrame + 1);
    EXPECT_NEAR(start, 1.1, 0.1);
    EXPECT_EQ(g.coinCounter->transform().childCount(), 0) << "every icon lands and goes";
    EXPECT_EQ(g.wallet().PendingCoins(), 0);
  }
}

TEST(CollectionManager, GemFlightCountsSingleGems) {
  EconomyWorld g(QuietLevel(false));
  g.Launch();
  g.Frames(2);
  g.wallet().SetGemsFromHere({1, 0, 1}, 10);
  const Steps s = Analyse(10, Track(g, 3.0, &EconomyWorld::Gems));
  EXPECT_EQ(s.total, 10);
  EXPECT_EQ(s.first, 1);
  EXPECT_EQ(s.changes, 10);
  EXPECT_NEAR(0.02 * (s.firstFrame + 1), 0.84, 0.1);
}

TEST(CollectionManager, ANonPositiveRewardFliesAndCountsNothing) {
  EconomyWorld g(QuietLevel(false));
  g.Launch();
  g.Frames(2);
  g.wallet().SetCoinsFromScreenPoint({270, 480, 0}, -5);
  // Long past the 1.1 s at which a positive reward would start counting.
  g.Seconds(3);
  EXPECT_EQ(g.Coins(), 200);
}

// What a flight or the home is still counting is credited when the game pauses, quits or the
// scene reloads, and the interrupted run never pays it a second time.
TEST(CollectionManager, RewardsStillCountingAreCreditedOnceOnPauseQuitAndReload) {
  enum class Leave { Pause, Quit, Reload };
  for (Leave leave : {Leave::Pause, Leave::Quit, Leave::Reload}) {
    SCOPED_TRACE(static_cast<int>(leave));
    EconomyWorld g(QuietLevel(false));
    g.Launch();
    g.Frames(2);
    g.wallet().SetCoins(0);
    g.wallet().SetCoinsFromScreenPoint({270, 480, 0}, 120);  // counting from 1.1 s
    g.home().GetCoin(40);                                     // 30 at once, then 10 single
    g.Seconds(1.2, 0.02f);
    const int before = g.Coins();
    // These bounds prove the run is cut off mid-count: the home's 40 are in, but much of the
    // flight's 120 is still owed.
    ASSERT_LT(before, 160);
    ASSERT_GT(before, 30);
    switch (leave) {
      case Leave::Pause:
        g.world.Pause(true);
        EXPECT_EQ(g.Coins(), 160);
        g.world.Pause(false);
        break;
      case Leave::Quit:
        g.world.Quit();
        EXPECT_EQ(g.prefs->GetInt("m_Coins"), 160);
        g.Launch();
        break;
      case Leave::Reload:
        g.world.ReloadScene();
        g.Frames(2);
        EXPECT_EQ(g.Coins(), 160);
        break;
    }
    // Fifty single coins need only 1 s, so a count that survived or restarted would show above 160
    // by now.
    g.Seconds(4, 0.02f);
    EXPECT_EQ(g.Coins(), 160);
  }
}
