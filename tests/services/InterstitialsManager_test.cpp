/*
 * Checks when an interstitial may be shown, what it reports and what happens to the spacing timer.
 * Each test starts with a running world, both full-screen ads ready and the start-up events
 * discarded, so Take returns only what the test caused. The tests write the manager's timer
 * directly instead of waiting, call ShowInterstitial, and step frames where the network has to
 * answer. Results come from the world log, the ad state and the recorded service events.
 */
#include "services/InterstitialsManager.h"

#include "ServicesFixture.h"
#include "services/AdMediationManager.h"
#include "services/AdvertisementManager.h"

namespace {

class InterstitialsTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    StartRun();
    UntilAdsReady();
    TakeServiceEventList();
  }
  InterstitialsManager& manager() { return *InterstitialsManager::instance; }
};

TEST_F(InterstitialsTest, SpacingAllowsAnInterstitialOnlyAfterMoreThanSixtySeconds) {
  struct Case {
    float timer;
    bool shown;
  };
  // The limit itself is refused: 60.0 shows nothing, 60.1 does. The case that shows must stay
  // last, because its ad is left on the screen and would disturb a case after it.
  for (const Case c : {Case{59.9f, false}, Case{60.0f, false}, Case{60.1f, true}}) {
    SCOPED_TRACE(c.timer);
    manager().timer = c.timer;
    world_->log().TakeLines();
    manager().ShowInterstitial("win_next");
    const bool logged = world_->log().Contains("Show interstitial");
    // Take empties the list shared by all packages and drops what it does not return, so the next
    // case starts with no old events.
    const auto marketing = Take("marketing");
    EXPECT_EQ(logged, c.shown);
    EXPECT_EQ(runtime_->ads().showing().has_value(), c.shown);
    if (c.shown) {
      EXPECT_EQ(manager().timer, 0.0f);
      ASSERT_EQ(marketing.size(), 1u);
      EXPECT_EQ(marketing[0]["name"], "ad_shown_interstitial");
    } else {
      EXPECT_EQ(manager().timer, c.timer);
      EXPECT_TRUE(marketing.empty());
    }
  }
}

TEST_F(InterstitialsTest, ShownInterstitialReportsAvailableStartedAndWatchedWithItsPlacement) {
  manager().timer = 61;
  manager().ShowInterstitial("win_next");
  Frames(1);  // the network posts "displayed" on the next frame
  ASSERT_TRUE(runtime_->ads().Close());
  const auto events = Take("analytics");
  EXPECT_EQ(AdReports(events), (std::vector<std::string>{"video_ads_available/interstitial/success",
                                                         "video_ads_started/interstitial/start",
                                                         "video_ads_watch/interstitial/watched"}));
  for (const auto& e : events) EXPECT_EQ(e["params"]["placement"], "win_next");
  EXPECT_EQ(events[0]["paramOrder"], (nlohmann::json{"ad_type", "placement", "result", "connection"}));
}

TEST_F(InterstitialsTest, ClickedInterstitialReportsClickedOnceAndNothingAtClose) {
  manager().timer = 61;
  manager().ShowInterstitial("reload");
  Frames(1);
  ASSERT_TRUE(runtime_->ads().Click());
  ASSERT_TRUE(runtime_->ads().Close());
  // The whole list is compared, so a second watch report at the close would add a fourth entry and
  // fail.
  EXPECT_EQ(AdReports(Take("analytics")), (std::vector<std::string>{"video_ads_available/interstitial/success",
                                                                    "video_ads_started/interstitial/start",
                                                                    "video_ads_watch/interstitial/clicked"}));
  // Closing reloads the interstitial.
  EXPECT_EQ(runtime_->ads().State()["interstitial"], "loading");
}

TEST_F(InterstitialsTest, RequestTenSecondsAfterARewardedRewardIsRefused) {
  manager().timer = 100;
  // The reward sets the timer from 100 back to 0, so ten seconds later it stands near 10, well
  // short of the spacing.
  ASSERT_TRUE(runtime_->ads().Reward());
  EXPECT_EQ(manager().timer, 0.0f);
  Run(10);
  world_->log().TakeLines();
  manager().ShowInterstitial("win_next");
  EXPECT_FALSE(world_->log().Contains("Show interstitial"));
  EXPECT_FALSE(runtime_->ads().showing());
  EXPECT_NEAR(manager().timer, 10.0f, 0.05f);
}

TEST_F(InterstitialsTest, RequestWithoutAReadyAdLoadsSilentlyAndKeepsTheTimer) {
  // Fill goes off while a loaded ad is already waiting, so the first show still works and only the
  // reload after it fails.
  runtime_->ads().settings().fill = false;
  manager().timer = 61;
  manager().ShowInterstitial("win_next");  // ready: shown, then closed; the reload finds no fill
  Frames(1);
  runtime_->ads().Close();
  Run(1);
  ASSERT_NE(runtime_->ads().State()["interstitial"], "ready");
  TakeServiceEventList();

  // The first show reset the timer, so it is set again. It must stay at 61, since a request that
  // shows nothing must not cost the player's spacing.
  manager().timer = 61;
  manager().ShowInterstitial("win_next");
  EXPECT_TRUE(AdReports(Take("analytics")).empty());
  EXPECT_EQ(manager().timer, 61.0f);

  runtime_->ads().settings().fill = true;
  Run(4);  // the 3 s retry finds fill now
  ASSERT_EQ(runtime_->ads().State()["interstitial"], "ready");
  // The timer needs no new value here: 61 plus the 4 seconds just run is about 65, past the limit.
  manager().ShowInterstitial("win_next");
  EXPECT_TRUE(runtime_->ads().showing());
  EXPECT_EQ(manager().timer, 0.0f);
}

TEST_F(InterstitialsTest, TimerRunsWithFrameTimeAndSurvivesSceneReloads) {
  manager().timer = 0;
  InterstitialsManager* before = InterstitialsManager::instance;
  Run(2);
  world_->LoadScene(1);
  Run(3);
  EXPECT_EQ(InterstitialsManager::instance, before);
  // 2 s before the load and 3 s after it add up to 5, which shows that the load did not reset the
  // timer.
  EXPECT_NEAR(InterstitialsManager::instance->timer, 5.0f, 0.05f);
  EXPECT_EQ(world_->FindObjectsOfType<InterstitialsManager>().size(), 1u);
  EXPECT_EQ(world_->FindObjectsOfType<AdvertisementManager>().size(), 1u);
  EXPECT_EQ(world_->FindObjectsOfType<AdMediationManager>().size(), 1u);
}

}  // namespace
