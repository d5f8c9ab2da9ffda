#include "services/MarketingAnalytics.h"

#include "engine/GameObject.h"
#include "engine/World.h"

MarketingAnalytics* MarketingAnalytics::Instance = nullptr;
engine::Ref<MarketingAnalytics> MarketingAnalytics::published_;

MarketingAnalytics::~MarketingAnalytics() {
  if (Instance == this) Instance = nullptr;
}

void MarketingAnalytics::OnCreate() {
  if (Instance && !published_) Instance = nullptr;  // left over from an ended run
  if (Instance && Instance != this) {
    duplicate_ = true;
    world().Destroy(&gameObject());
    return;
  }
  Instance = this;
  published_ = this;
  world().DontDestroyOnLoad(&gameObject());
}

void MarketingAnalytics::OnDestroyed() {
  if (Instance == this) Instance = nullptr;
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
  if (package && package->IsInitialized()) package->LogAppEvent(eventName, static_cast<float>(val), nullptr);
}
