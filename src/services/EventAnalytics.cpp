/*
 * Builds ad and level events and hands them to the analytics package, with a short companion event
 * to MarketingAnalytics for levels. SendLevelStartEvent raises the persisted level count and
 * restarts the clock that OnFrame advances; SendLevelFinishEvent reads both, so a start has to
 * come before its finish. With no package set, nothing is reported there, but the count and the
 * clock still move on.
 */
#include "services/EventAnalytics.h"

#include "services/RunInstance.h"

#include <limits>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "services/MarketingAnalytics.h"


namespace {
constexpr const char* kLevelCountKey = "levelCount";
}


void EventAnalytics::OnCreate() {
  duplicate_ = !ClaimRunInstance(this);
}

void EventAnalytics::OnDestroyed() {
  ReleaseRunInstance(this);
}

void EventAnalytics::OnFrame() {
  if (!duplicate_) seconds += deltaTime();
}

void EventAnalytics::SendAdEvent(const std::string& eventName, const std::string& adType, const std::string& placement,
                                 const std::string& result) {
  const bool online = reachability && *reachability != NetworkReachability::NotReachable;
  AnalyticsParams params;
  params.Add("ad_type", adType).Add("placement", placement).Add("result", result).Add("connection", online ? 1 : 0);
  if (package) package->ReportEvent(eventName, params);
}

AnalyticsParams EventAnalytics::LevelParams(int32_t level, int32_t count) const {
  AnalyticsParams params;
  params.Add("level_number", level)
      .Add("level_name", "level" + std::to_string(level))
      .Add("level_count", count)
      .Add("level_diff", "easy")
      .Add("level_loop", 1)
      .Add("level_random", 0)
      .Add("level_type", "normal");
  return params;
}

void EventAnalytics::SendLevelStartEvent(int32_t level) {
  const int32_t stored = world().prefs().GetInt(kLevelCountKey, 0);
  // With 7 stored, this start is sent as level_count 8. At 2147483647 the value stays put, because
  // adding 1 would overflow a signed integer, which is undefined.
  const int32_t count = stored < std::numeric_limits<int32_t>::max() ? stored + 1 : stored;  // held at the limit
  world().prefs().SetInt(kLevelCountKey, count);
  if (package) {
    package->ReportEvent("level_start", LevelParams(level, count));
    package->Flush();
  }
  if (MarketingAnalytics::Instance) MarketingAnalytics::Instance->SendEvent("roundPlayedTotal");
  seconds = 0;
  world().log().Log("LEVEL START EVENT " + std::to_string(count) + " " + std::to_string(level));
}

void EventAnalytics::SendLevelFinishEvent(int32_t level, bool isWin) {
  // Read without raising it, so the finish carries the same level_count as the start before it.
  const int32_t count = world().prefs().GetInt(kLevelCountKey, 0);
  AnalyticsParams params = LevelParams(level, count);
  // The cast drops the fraction: 42.9 seconds is sent as 42.
  params.Add("result", isWin ? "win" : "loose").Add("time", static_cast<int32_t>(seconds)).Add("progress", 100);
  if (package) {
    package->ReportEvent("level_finish", params);
    package->Flush();
  }
  if (MarketingAnalytics::Instance) MarketingAnalytics::Instance->SendEvent(isWin ? "winTotal" : "looseTotal");
  world().log().Log("LEVEL FINISH EVENT " + std::to_string(count) + " " + std::to_string(level));
}
