#pragma once
// Structured events to the analytics package: level start and finish and every step of the ad flows.
// Keeps the persisted "levelCount" and the time since the last level start. One instance for the run.
#include <string>

#include "engine/Component.h"
#include "engine/World.h"
#include "engine/Object.h"
#include "services/AnalyticsPackages.h"

class EventAnalytics : public engine::Component {
 public:
  static inline engine::Registered<EventAnalytics> instance;  // the running world's (world().Get<EventAnalytics>())

  float seconds = 0;  // since the last level start

  AnalyticsPackage* package = nullptr;           // the analytics package
  const NetworkReachability* reachability = nullptr;  // the device's; none reads as not reachable

  void SendAdEvent(const std::string& eventName, const std::string& adType, const std::string& placement,
                   const std::string& result);
  void SendLevelStartEvent(int32_t level);
  void SendLevelFinishEvent(int32_t level, bool isWin);

  bool isDuplicate() const { return duplicate_; }


  void OnCreate() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  AnalyticsParams LevelParams(int32_t level, int32_t count) const;

  bool duplicate_ = false;
};
