/*
 * Forwards named events to a marketing package and activates it on start and on resume,
 * initialising it first if needed. Creation claims the single run instance, and a copy that loses
 * the claim never activates the package. Without a package, activation and sending do nothing.
 */
#include "services/MarketingAnalytics.h"

#include "services/RunInstance.h"

#include "engine/GameObject.h"
#include "engine/World.h"



void MarketingAnalytics::OnCreate() {
  duplicate_ = !ClaimRunInstance(this);
}

void MarketingAnalytics::OnDestroyed() {
  ReleaseRunInstance(this);
}

void MarketingAnalytics::OnStart() {
  if (!duplicate_) Activate();
}

void MarketingAnalytics::OnPause(bool paused) {
  if (!duplicate_ && !paused) Activate();
}

void MarketingAnalytics::Activate() {
  if (!package) return;
  if (package->IsInitialized()) {
    package->ActivateApp();
  } else {
    MarketingPackage* p = package;  // the package outlives this component
    package->Initialize([p] { p->ActivateApp(); });
  }
}

void MarketingAnalytics::SendEvent(const std::string& eventName) {
  if (package && package->IsInitialized()) package->LogAppEvent(eventName, std::nullopt, nullptr);
}

void MarketingAnalytics::SendEvent(const std::string& eventName, const AnalyticsParams& dictionary) {
  if (package && package->IsInitialized()) package->LogAppEvent(eventName, std::nullopt, &dictionary);
}

void MarketingAnalytics::SendEvent(const std::string& eventName, int32_t val) {
  // The value travels as a float, which holds integers exactly up to 16,777,216; larger ones may
  // be rounded.
  if (package && package->IsInitialized()) package->LogAppEvent(eventName, static_cast<float>(val), nullptr);
}
