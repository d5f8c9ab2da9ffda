/*
 * Checks the level and ad events as they reach the analytics: their parameters, their order and
 * the level count kept in the preferences. A level start raises the stored count and restarts the
 * seconds, and a finish reports both without raising the count. The count lives in the store, so
 * it goes on through scene reloads and new runs.
 */
#include "services/EventAnalytics.h"

#include <fstream>

#include "ServicesFixture.h"
#include "services/AdvertisementManager.h"

namespace {

using EventAnalyticsTest = ServicesTest;

// Keeps only the level starts, since other events can be in the same list.
std::vector<nlohmann::json> LevelStarts(const std::vector<nlohmann::json>& events) {
  std::vector<nlohmann::json> out;
  for (const auto& e : events)
    if (e["name"] == "level_start") out.push_back(e);
  return out;
}

// At its limit the level counter stays there: no wrap into the negative numbers.
TEST_F(EventAnalyticsTest, TheLevelCountHoldsAtItsLimit) {
  // Stored before the run starts, because the level start reads it. Adding one to this value would
  // overflow a signed 32-bit integer.
  prefs_->SetInt("levelCount", std::numeric_limits<int32_t>::max());
  StartRun({}, /*levelStart=*/true);
  Frames(1);
  auto starts = LevelStarts(Take("analytics"));
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0]["params"]["level_count"], std::numeric_limits<int32_t>::max());
  EXPECT_EQ(prefs_->GetInt("levelCount"), std::numeric_limits<int32_t>::max());
}

TEST_F(EventAnalyticsTest, LevelCountGrowsAcrossReloadsAndRestarts) {
  StartRun({}, /*levelStart=*/true);
  Frames(1);
  auto starts = LevelStarts(Take("analytics"));
  ASSERT_EQ(starts.size(), 1u);
  // Comparing JSON objects ignores the order of their keys, so the order is checked separately
  // through paramOrder.
  EXPECT_EQ(starts[0]["params"],
            (nlohmann::json{{"level_number", 1}, {"level_name", "level1"}, {"level_count", 1}, {"level_diff", "easy"},
                            {"level_loop", 1}, {"level_random", 0}, {"level_type", "normal"}}));
  EXPECT_EQ(starts[0]["paramOrder"], (nlohmann::json{"level_number", "level_name", "level_count", "level_diff",
                                                     "level_loop", "level_random", "level_type"}));
  EXPECT_TRUE(world_->log().Contains("LEVEL START EVENT 1 1"));
  EXPECT_EQ(prefs_->GetInt("levelCount"), 1);

  Run(2);
  world_->ReloadScene();
  Frames(2);
  starts = LevelStarts(Take("analytics"));
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0]["params"]["level_count"], 2);
  // Two seconds were played before the reload and only two frames after it, so a small value
  // proves the restart.
  EXPECT_LT(EventAnalytics::instance->seconds, 0.1f);  // restarted by the level start

  // The new run shares prefs_ with the old one, so the count goes on from 2 to 3.
  StartRun({}, true);  // a restart on the same store
  Frames(1);
  starts = LevelStarts(Take("analytics"));
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0]["params"]["level_count"], 3);
  EXPECT_TRUE(world_->log().Contains("LEVEL START EVENT 3 1"));
}

TEST_F(EventAnalyticsTest, LevelStartIsFlushedToTheAnalyticsFile) {
  StartRun({}, true);
  Frames(1);
  // The file is read while the run is still alive, so the line has to be written out at the event
  // and not at shutdown.
  std::ifstream in(dir_ / "analytics.jsonl");
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  // The file keeps the parameters in the order they were added.
  EXPECT_NE(line.find(R"("params":{"level_number":1,"level_name":"level1","level_count":1)"), std::string::npos)
      << line;
}

TEST_F(EventAnalyticsTest, AdReportsCarryTheConnectionFlag) {
  // Each pass starts a new run, as the flag comes from the configuration.
  for (const bool online : {true, false}) {
    SCOPED_TRACE(online);
    ServicesConfig config;
    config.online = online;
    StartRun(config);
    Frames(1);
    TakeServiceEventList();
    AdvertisementManager::instance->ShowRewardedAdToRevive();  // not loaded yet: "not_available"
    const auto events = Take("analytics");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["params"]["connection"], online ? 1 : 0);
  }
}

TEST_F(EventAnalyticsTest, FinishReportsWholeSecondsSinceTheStartAndKeepsTheCount) {
  StartRun({}, true);
  Run(1);
  TakeServiceEventList();
  // Set by hand with no frame before the finish, so the result is exact: 95.9 is cut to 95, not
  // rounded to 96.
  EventAnalytics::instance->seconds = 95.9f;
  EventAnalytics::instance->SendLevelFinishEvent(1, true);
  const auto events = Take("analytics");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["name"], "level_finish");
  EXPECT_EQ(events[0]["params"]["time"], 95);
  EXPECT_EQ(events[0]["params"]["result"], "win");
  EXPECT_EQ(events[0]["params"]["level_count"], 1);
  EXPECT_EQ(events[0]["paramOrder"].back(), "progress");
  // The stored count is still 1, so a finish does not count as another level.
  EXPECT_EQ(prefs_->GetInt("levelCount"), 1);
  EXPECT_TRUE(world_->log().Contains("LEVEL FINISH EVENT 1 1"));
}

}  // namespace
