/*
 * Follows a rewarded video from the request to the close and checks what is reported, whether the
 * reward is earned and what happens to the interstitial timer. The request goes through the
 * manager, while the click, the close and the passing time are driven on the runtime's ads. An
 * earned reward sends one marketing event and sets the timer back to 0.
 */
#include "services/AdvertisementManager.h"

#include "ServicesFixture.h"
#include "services/InterstitialsManager.h"

namespace {

// Each test starts with a video ready and an empty event list.
class RewardedTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    StartRun();
    UntilAdsReady();
    TakeServiceEventList();
  }
  AdvertisementManager& manager() { return *AdvertisementManager::instance; }
};

// A click marks the whole showing as clicked, so the close repeats that result instead of
// reporting a watched video.
TEST_F(RewardedTest, ClickedVideoReportsClickedAtTheClickAndAgainAtTheCloseNeverWatched) {
  manager().ShowRewardedAdToRevive();
  Frames(1);
  ASSERT_TRUE(runtime_->ads().Click());
  ASSERT_TRUE(runtime_->ads().Close());
  const auto events = Take("analytics");
  EXPECT_EQ(AdReports(events), (std::vector<std::string>{"video_ads_available/rewarded/success",
                                                         "video_ads_started/rewarded/start",
                                                         "video_ads_watch/rewarded/clicked",
                                                         "video_ads_watch/rewarded/clicked"}));
  for (const auto& e : events) EXPECT_EQ(e["params"]["placement"], "revive");
}

TEST_F(RewardedTest, VideoWatchedThroughEarnsTheRewardAndReportsWatched) {
  InterstitialsManager::instance->timer = 30;
  manager().ShowRewardedAdToRevive();
  // Half a second past the video's length, so the reward is earned before the close.
  Run(runtime_->ads().settings().rewardedSeconds + 0.5);
  ASSERT_TRUE(runtime_->ads().Close());
  const auto all = TakeServiceEventList();
  std::vector<nlohmann::json> analytics, marketing;
  // The events are taken once and split here, because taking them empties the list and a second
  // take would find nothing.
  for (const auto& e : all) {
    if (e["package"] == "analytics" && e["call"] == "event") analytics.push_back(e);
    if (e["package"] == "marketing" && e["call"] == "event") marketing.push_back(e);
  }
  EXPECT_EQ(AdReports(analytics), (std::vector<std::string>{"video_ads_available/rewarded/success",
                                                            "video_ads_started/rewarded/start",
                                                            "video_ads_watch/rewarded/watched"}));
  ASSERT_EQ(marketing.size(), 1u);
  EXPECT_EQ(marketing[0]["name"], "videoTotal");
  EXPECT_EQ(InterstitialsManager::instance->timer, 0.0f);
  EXPECT_EQ(runtime_->ads().State()["rewarded"], "loading");  // reloaded after the close
}

TEST_F(RewardedTest, ClosingEarlyEarnsNothing) {
  InterstitialsManager::instance->timer = 30;
  manager().ShowRewardedAdToRevive();
  Run(1);
  ASSERT_TRUE(runtime_->ads().Close());
  EXPECT_TRUE(Take("marketing").empty());
  // Without a reward the timer runs on from 30 through the second of play instead of dropping to
  // 0.
  EXPECT_GT(InterstitialsManager::instance->timer, 30.0f);
}

TEST_F(RewardedTest, RequestWithoutAReadyVideoReportsNotAvailableAndLoads) {
  // The first video is already loaded, so it still shows; the setting affects only the reload
  // after its close.
  runtime_->ads().settings().fill = false;
  manager().ShowRewardedAdToRevive();  // ready: shown
  Frames(1);
  runtime_->ads().Close();
  Run(1);  // the reload finds no fill
  TakeServiceEventList();

  manager().ShowRewardedAdToRevive();
  EXPECT_EQ(AdReports(Take("analytics")), (std::vector<std::string>{"video_ads_available/rewarded/not_available"}));
  EXPECT_FALSE(runtime_->ads().showing());
  // The refused request itself starts a new load, as no frame has run since.
  EXPECT_EQ(runtime_->ads().State()["rewarded"], "loading");
}

// The reward is given with no video on screen, so restarting the timer cannot depend on a display
// or a close.
TEST_F(RewardedTest, RewardWithoutADisplayStillRestartsTheSpacing) {
  InterstitialsManager::instance->timer = 45;
  ASSERT_TRUE(runtime_->ads().Reward());
  EXPECT_EQ(InterstitialsManager::instance->timer, 0.0f);
  const auto marketing = Take("marketing");
  ASSERT_EQ(marketing.size(), 1u);
  EXPECT_EQ(marketing[0]["name"], "videoTotal");
}

}  // namespace
