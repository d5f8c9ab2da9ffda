/*
 * Tests the "ads" command, which drives the running ad network from JSON requests, and the loading
 * of the ad settings. A command needs a live run and answers with "ok" plus either an error text
 * or the resulting ad state. The tests compare that answer with the runtime itself, so a command
 * that only claims success would fail. The settings test needs no run: it reads a folder of its
 * own, and the environment can override the file.
 */
#include "services/ServicesRuntime.h"

#include <cstdlib>
#include <fstream>

#include "ServicesFixture.h"
#include "services/AdControls.h"
#include "services/InterstitialsManager.h"

namespace {

using AdsCommandTest = ServicesTest;

// Sends a request through the command handler. The request is taken by value, so adding "cmd"
// leaves the caller's object as it was.
nlohmann::json Ads(nlohmann::json request) {
  request["cmd"] = "ads";
  return HandleAdsCommand(request);
}

TEST_F(AdsCommandTest, RefusesBadRequestsAndChangesNothing) {
  EXPECT_FALSE(Ads({{"action", "state"}})["ok"]);  // no run
  StartRun();
  const auto before = runtime_->ads().State();
  // The settings case joins a valid fill with a latency of -1: one bad field must refuse the whole
  // request. The state is compared only after the loop, so a change made by any of these would
  // show there.
  for (const nlohmann::json& bad : {nlohmann::json{{"action", "explode"}},
                                    nlohmann::json::object(),
                                    nlohmann::json{{"action", "load"}},
                                    nlohmann::json{{"action", "load"}, {"kind", "poster"}},
                                    nlohmann::json{{"action", "display"}, {"kind", "banner"}},
                                    nlohmann::json{{"action", "settings"}, {"fill", false}, {"latency", -1}},
                                    nlohmann::json{{"action", "failures"}, {"value", 1.5}},
                                    nlohmann::json{{"action", "close"}},
                                    nlohmann::json{{"action", "fail"}, {"kind", "rewarded"}, {"stage", "later"}}}) {
    SCOPED_TRACE(bad.dump());
    const auto answer = Ads(bad);
    EXPECT_FALSE(answer["ok"]);
    EXPECT_TRUE(answer["error"].is_string());
  }
  EXPECT_EQ(runtime_->ads().State(), before);
}

TEST_F(AdsCommandTest, DrivesTheRewardedFlowAndTheSettings) {
  StartRun();
  UntilAdsReady();
  TakeServiceEventList();
  EXPECT_TRUE(Ads({{"action", "display"}, {"kind", "rewarded"}})["ok"]);
  // The ad reports itself displayed on the next frame, and the started event below depends on
  // that.
  Frames(1);
  EXPECT_EQ(CurrentAdScreen().kind, "rewarded");
  EXPECT_TRUE(Ads({{"action", "reward"}})["ok"]);
  const auto closed = Ads({{"action", "close"}});
  ASSERT_TRUE(closed["ok"]);
  EXPECT_TRUE(closed["ads"]["showing"].is_null());
  EXPECT_EQ(AdReports(Take("analytics")),
            (std::vector<std::string>{"video_ads_started/rewarded/start", "video_ads_watch/rewarded/watched"}));

  const auto set = Ads({{"action", "settings"}, {"fill", false}, {"failures", 2}, {"latency", 0.25}});
  ASSERT_TRUE(set["ok"]);
  EXPECT_EQ(set["ads"]["settings"]["failures"], 2);
  // Read from the network itself, not from the answer, to show that the setting arrived.
  EXPECT_FALSE(runtime_->ads().settings().fill);
  EXPECT_TRUE(Ads({{"action", "network"}, {"online", false}})["ok"]);
  EXPECT_FALSE(runtime_->online());
}

TEST_F(AdsCommandTest, ForcedLoadFailureIsRetriedAndForcedLoadMakesTheAdReady) {
  StartRun();
  UntilAdsReady();
  OnRewardedVideoControl();
  Frames(1);
  runtime_->ads().Close();  // reload under way
  // The close has just begun a reload, so the forced failure ends a load in progress and leaves
  // the ad idle.
  ASSERT_TRUE(Ads({{"action", "fail"}, {"kind", "rewarded"}, {"code", 500}})["ok"]);
  EXPECT_EQ(runtime_->ads().State()["rewarded"], "idle");
  // The retry comes after 3 s. At 3.1 s it has asked, but its load has not had time to finish, so
  // the state is "loading" and not yet "ready".
  Run(3.1);  // the retry asks again
  EXPECT_EQ(runtime_->ads().State()["rewarded"], "loading");
  // A forced load finishes within the command, so the ad is ready without another frame.
  ASSERT_TRUE(Ads({{"action", "load"}, {"kind", "rewarded"}})["ok"]);
  EXPECT_EQ(runtime_->ads().State()["rewarded"], "ready");

  // A control's interstitial request before the spacing has passed does nothing.
  InterstitialsManager::instance->timer = 5;
  OnInterstitialControl(kWinPanelPlacement);
  EXPECT_FALSE(CurrentAdScreen().showing);
}

TEST(AdsSettingsTest, ReadFromTheDataFolderWithEnvironmentOverrides) {
  const auto dir = std::filesystem::temp_directory_path() / "cellkeep-services-ads-settings";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  EXPECT_EQ(LoadAdsSettings(dir).sdkKey, "");  // nothing built in

  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // read.
  std::ofstream(dir / "ads.json") << R"({"sdkKey": "k1", "rewardedAdUnitId": "r1", "interstitialAdUnitId": "i1",
                                        "bannerAdUnitId": "b1"})";
  // Only the banner unit is overridden: b2 wins over the file's b1, while the other three values
  // still come from the file. The variable is removed right after the load so that it cannot reach
  // later ones.
  setenv("CELLKEEP_ADS_BANNER_UNIT", "b2", 1);
  auto s = LoadAdsSettings(dir);
  unsetenv("CELLKEEP_ADS_BANNER_UNIT");
  EXPECT_EQ(s.sdkKey, "k1");
  EXPECT_EQ(s.rewardedAdUnitId, "r1");
  EXPECT_EQ(s.interstitialAdUnitId, "i1");
  EXPECT_EQ(s.bannerAdUnitId, "b2");

  // A number where a text belongs does not throw; the key comes back empty and the problem text
  // says something went wrong.
  std::ofstream(dir / "ads.json") << R"({"sdkKey": 12})";
  std::string problem;
  s = LoadAdsSettings(dir, &problem);
  EXPECT_EQ(s.sdkKey, "");
  EXPECT_FALSE(problem.empty());
  std::filesystem::remove_all(dir);
}

}  // namespace
