// The outside packages as a run sees them: level starts counted over launches, the win panel's ad
// controls, and the return reminders left by every pause and withdrawn at the next start.
#include "QaPlay.h"
#include "services/LocalNotificationService.h"

namespace {

// Plays the game through driver commands and checks what reaches analytics, ads and the stored
// reminders. Reading the events also empties them, so each test sees just what happened since the
// last read and drains leftovers before it counts. Ad reports are those analytics events flattened
// to strings, while the ad on screen is asked for separately. The win panel tests build on this
// with a won level whose earlier events are already drained.
class QaServices : public QaPlay {
 protected:
  // The answer holds every package's events, so those filtered out here are gone for a later call
  // too.
  std::vector<json> Events(const std::string& package) {
    std::vector<json> out;
    const json answer = SendOk({{"cmd", "events"}});
    for (const auto& e : answer["events"])
      if (e["package"] == package) out.push_back(e);
    return out;
  }
  // "name/ad_type/placement/result" of the ad reports among the analytics events.
  std::vector<std::string> AdReports() {
    std::vector<std::string> out;
    for (const auto& e : Events("analytics"))
      if (e["params"].contains("ad_type"))
        out.push_back(e["name"].get<std::string>() + "/" + e["params"]["ad_type"].get<std::string>() + "/" +
                      e["params"]["placement"].get<std::string>() + "/" + e["params"]["result"].get<std::string>());
    return out;
  }
  json AdState() {
    const json a = SendOk({{"cmd", "ads"}, {"action", "state"}});
    return a["ads"];
  }
  // Read from the data directory, not from the driver, so the count also works after a quit.
  size_t Reminders() { return ListPendingReminders(dataDir_).size(); }
};

TEST_F(QaServices, LevelStartCountsTheLaunches) {
  Send({{"cmd", "events"}});  // what earlier drivers in this process left
  for (int launch = 1; launch <= 3; ++launch) {
    if (launch == 1) LaunchGame();
    else Restart();
    Run(1.0);
    std::vector<int> counts;
    for (const auto& e : Events("analytics"))
      if (e["name"] == "level_start") counts.push_back(e["params"]["level_count"]);
    // The whole list is compared: the third launch must give exactly {3}, so a repeated level
    // start fails as well as a wrong count.
    EXPECT_EQ(counts, std::vector<int>{launch});
  }
}

class QaWinPanelAds : public QaServices {
 protected:
  // The small level won, the chest opened, the win panel up, the ad reports so far drained.
  void ReachTheWinPanel() {
    WriteAdsConfig();
    driver(WriteSmallLevel());
    const json s = PlaySmallLevelToTheWin();
    // A failed ASSERT leaves this helper only; the calling test still runs on.
    ASSERT_EQ(s["gameState"], "WIN");
    ASSERT_GT(s["time"].get<double>(), 60.0) << "the interstitial spacing would refuse any ad";
    Run(1.5);
    json chest;
    const json won = State();
    for (const auto& p : won["pickups"])
      if (p["kind"] == "CHEST") chest = p;
    ASSERT_TRUE(TapChest(chest));
    Run(5.0);
    ASSERT_EQ(State()["hud"]["panel"], "win");
    Send({{"cmd", "events"}});
  }
};

TEST_F(QaWinPanelAds, LeavingShowsAnInterstitialUnderTheWinPanelPlacement) {
  for (const char* control : {"ReloadBTN", "ResetBTN"}) {
    SCOPED_TRACE(control);
    // Each control gets a fresh game, so the first one's interstitial cannot hold back the
    // second's.
    TearDown();
    SetUp();
    ReachTheWinPanel();
    EXPECT_TRUE(Click(control));
    Frames(2);
    EXPECT_EQ(AdState()["showing"], "interstitial");
    EXPECT_EQ(AdReports(), (std::vector<std::string>{"video_ads_available/interstitial/win_panel/success",
                                                     "video_ads_started/interstitial/win_panel/start"}));
  }
}

TEST_F(QaWinPanelAds, RewardedVideoIsOfferedAndItsRewardDelaysTheNextInterstitial) {
  ReachTheWinPanel();
  EXPECT_TRUE(Click("RewardedBTN"));
  Frames(2);
  // Long enough that the close is reported as watched.
  Run(5.1);
  SendOk({{"cmd", "ads"}, {"action", "close"}});
  EXPECT_EQ(AdReports(), (std::vector<std::string>{"video_ads_available/rewarded/revive/success",
                                                   "video_ads_started/rewarded/revive/start",
                                                   "video_ads_watch/rewarded/revive/watched"}));
  // The level has already run past 60 seconds, so an interstitial refused now is held back by the
  // rewarded video and not by an early clock.
  Run(10.0);
  EXPECT_TRUE(Click("ReloadBTN"));
  Frames(2);
  EXPECT_TRUE(AdState()["showing"].is_null());
  for (const auto& r : AdReports()) EXPECT_EQ(r.find("/interstitial/"), std::string::npos) << r;
}

TEST_F(QaServices, EveryPauseLeavesSixRemindersWithdrawnAtTheNextStart) {
  LaunchGame();
  EXPECT_EQ(Reminders(), 0u);
  SendOk({{"cmd", "pause"}});
  EXPECT_EQ(Reminders(), 6u);
  SendOk({{"cmd", "pause"}});  // a second pause replaces the first six
  EXPECT_EQ(Reminders(), 6u);
  SendOk({{"cmd", "resume"}});
  Frames(2);
  EXPECT_EQ(Reminders(), 6u) << "a resume is no start";
  // Quitting after a pause must not add a second set: the count stays 6, not 12.
  SendOk({{"cmd", "quit"}});
  EXPECT_EQ(Reminders(), 6u);
  SendOk({{"cmd", "launch"}});
  Frames(2);
  EXPECT_EQ(Reminders(), 0u);
}

}  // namespace
