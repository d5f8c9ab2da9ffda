#pragma once
// Plain named events to the marketing package, which it starts and marks activated at every start and
// resume. Events sent before the package has finished initialising are dropped. One instance for the run.
#include <string>

#include "engine/Component.h"
#include "engine/World.h"
#include "engine/Object.h"
#include "services/AnalyticsPackages.h"

class MarketingAnalytics : public engine::Component {
 public:
  static inline engine::Registered<MarketingAnalytics> Instance;  // the running world's (world().Get<MarketingAnalytics>())

  MarketingPackage* package = nullptr;

  void SendEvent(const std::string& eventName);
  void SendEvent(const std::string& eventName, const AnalyticsParams& dictionary);
  void SendEvent(const std::string& eventName, int32_t val);

  bool isDuplicate() const { return duplicate_; }


  void OnCreate() override;
  void OnStart() override;
  void OnPause(bool paused) override;
  void OnDestroyed() override;

 private:
  void Activate();

  bool duplicate_ = false;
};
