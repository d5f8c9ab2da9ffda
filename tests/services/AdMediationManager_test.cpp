/*
 * Runs the ad mediation through loading, banner refresh, failed loads, failed display, a scene
 * change and a bad key. Each test starts a run, lets simulated time pass and then reads the
 * service events and the state of the ads. Taking events also removes them from the list, so a
 * test empties it before the action it wants to measure.
 */
#include "services/AdMediationManager.h"

#include "ServicesFixture.h"
#include "services/AdvertisementManager.h"

namespace {

using AdMediationTest = ServicesTest;

// A report reads name/format/result, so the slashes on both sides match the format only.
std::vector<std::string> BannerReports(const std::vector<nlohmann::json>& events) {
  std::vector<std::string> out;
  for (const auto& r : ServicesTest::AdReports(events))
    if (r.find("/banner/") != std::string::npos) out.push_back(r);
  return out;
}

TEST_F(AdMediationTest, FirstBannerLoadReportsNothingLaterLoadsReportWatched) {
  StartRun();
  Run(12);  // initialised, banner created and loaded, shown after 10 s
  EXPECT_TRUE(AdMediationManager::Instance->bannerLoaded);
  EXPECT_TRUE(runtime_->ads().bannerVisible());
  EXPECT_EQ(runtime_->ads().bannerColor(), glm::vec4(1, 1, 1, 1));
  EXPECT_TRUE(BannerReports(Take("analytics")).empty());

  // One second more than the refresh interval leaves room for one further load, hence a single
  // report.
  Run(runtime_->ads().settings().bannerRefresh + 1);  // the banner refreshes itself
  EXPECT_EQ(BannerReports(Take("analytics")), (std::vector<std::string>{"video_ads_watch/banner/watched"}));

  ASSERT_TRUE(runtime_->ads().ClickBanner());
  const auto clicked = Take("analytics");
  ASSERT_EQ(BannerReports(clicked), (std::vector<std::string>{"video_ads_watch/banner/clicked"}));
  EXPECT_EQ(clicked[0]["params"]["placement"], "bottom");
}

TEST_F(AdMediationTest, LoadFailuresRetryAfterThreeSeconds) {
  ServicesConfig config;
  config.adNetwork.failures = 3;  // the first interstitial and rewarded loads, then the first retry
  StartRun(config);
  double failedAt = -1;
  std::vector<double> rewardedLoads;
  // Advances one frame at a time so that each event can be dated by the frame it came in.
  for (int i = 0; i < 60 * 12; ++i) {
    Frames(1);
    for (const auto& e : TakeServiceEventList()) {
      if (e["package"] != "ads" || e["params"].value("format", "") != "rewarded") continue;
      if (e["call"] == "load") rewardedLoads.push_back(world_->time());
      // failedAt keeps the first failure only; -1 means none yet.
      if (e["call"] == "load_failed" && failedAt < 0) failedAt = world_->time();
    }
  }
  ASSERT_GE(failedAt, 0);
  ASSERT_GE(rewardedLoads.size(), 2u);
  // Times are read after each frame, so the three seconds may be off by up to two frames.
  EXPECT_NEAR(rewardedLoads[1] - failedAt, 3.0, 2 * kDt);
  EXPECT_EQ(runtime_->ads().State()["rewarded"], "ready");
  EXPECT_EQ(runtime_->ads().State()["interstitial"], "ready");
}

TEST_F(AdMediationTest, DisplayFailureReloadsAtOnce) {
  StartRun();
  UntilAdsReady();
  // Makes the next display fail; the request that follows meets that failure and leaves the video
  // loading again.
  ASSERT_TRUE(runtime_->ads().FailDisplay(AdKind::Rewarded, -7));
  AdvertisementManager::instance->ShowRewardedAdToRevive();
  Frames(1);
  EXPECT_FALSE(runtime_->ads().showing());
  EXPECT_EQ(runtime_->ads().State()["rewarded"], "loading");
}

// The instance from the first scene must survive alone. A second set of handlers would show as
// doubled reports at the end.
TEST_F(AdMediationTest, CopiesFromALaterSceneRemoveThemselvesAndAddNoHandlers) {
  StartRun();
  UntilAdsReady();
  AdMediationManager* first = AdMediationManager::Instance;
  TakeServiceEventList();
  world_->LoadScene(1);
  Frames(2);
  EXPECT_EQ(AdMediationManager::Instance, first);
  EXPECT_EQ(world_->FindObjectsOfType<AdMediationManager>().size(), 1u);
  EXPECT_TRUE(Take("ads", "initialize").empty());

  TakeServiceEventList();
  AdvertisementManager::instance->ShowRewardedAdToRevive();
  Frames(1);
  EXPECT_EQ(AdReports(Take("analytics")), (std::vector<std::string>{"video_ads_available/rewarded/success",
                                                                    "video_ads_started/rewarded/start"}));
}

TEST_F(AdMediationTest, InvalidSdkKeyLeavesThePackageUninitialisedAndTheKeyUnlogged) {
  ServicesConfig config;
  AdsSettings ads = TestAds();
  ads.sdkKey = "not-a-key-SECRET";
  config.ads = ads;
  StartRun(config);
  Run(12);
  EXPECT_FALSE(runtime_->ads().IsInitialized());
  const auto all = TakeServiceEventList();
  // dump() turns the whole event into text, so the key and the unit name are looked for in nested
  // fields too.
  for (const auto& e : all) {
    EXPECT_NE(e["call"], "load");
    EXPECT_EQ(e.dump().find("SECRET"), std::string::npos);
    EXPECT_EQ(e.dump().find("rewarded-unit"), std::string::npos);
  }
  for (const auto& line : world_->log().lines()) EXPECT_EQ(line.find("SECRET"), std::string::npos);
}

}  // namespace
