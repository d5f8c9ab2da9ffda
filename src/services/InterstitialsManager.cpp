/*
 * Decides whether an interstitial may show now and reports what happens to it. OnFrame advances
 * the timer that ShowInterstitial tests, and showing an ad or earning a reward sets it back to 0.
 * The event methods report under the placement of the latest request.
 */
#include "services/InterstitialsManager.h"

#include "services/RunInstance.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "services/AdMediationManager.h"
#include "services/EventAnalytics.h"
#include "services/MarketingAnalytics.h"



void InterstitialsManager::OnCreate() {
  duplicate_ = !ClaimRunInstance(this);
}

void InterstitialsManager::OnDestroyed() {
  ReleaseRunInstance(this);
}

void InterstitialsManager::OnFrame() {
  if (!duplicate_) timer += deltaTime();
}

void InterstitialsManager::ShowInterstitial(const std::string& plac) {
  // Stored before the checks below, so a refused request also changes the placement used by later
  // reports.
  placement = plac;
  // The limit itself is refused: 60.0 returns, 60.1 goes on.
  if (!(timer > kSpacingSeconds)) return;
  AdMediationManager* ads = AdMediationManager::Instance;
  if (!ads) return;
  if (!ads->IsInterstitialReady()) {
    // The timer is left alone here, so the next request can show the ad as soon as it has loaded.
    ads->LoadInterstitial();
    return;
  }
  world().log().Log("Show interstitial");
  timer = 0;
  ads->ShowInterstitial();
  if (MarketingAnalytics::Instance) MarketingAnalytics::Instance->SendEvent("ad_shown_interstitial");
}

void InterstitialsManager::Report(const char* eventName, const char* result) {
  if (EventAnalytics::instance)
    EventAnalytics::instance->SendAdEvent(eventName, "interstitial", placement.value_or(""), result);
}

void InterstitialsManager::OnInterstitialVideoAvailable() { Report("video_ads_available", "success"); }
void InterstitialsManager::OnInterstitialVideoNotAvailable() { Report("video_ads_available", "not_available"); }

void InterstitialsManager::OnInterstitialVideoStarted() {
  isVideoWasClicked = false;
  Report("video_ads_started", "start");
}

void InterstitialsManager::OnInterstitialVideoWatched() {
  // A click has already been reported as the result of this ad, so "watched" is sent only without
  // one.
  if (!isVideoWasClicked) Report("video_ads_watch", "watched");
}

void InterstitialsManager::OnInterstitialVideoClicked() {
  isVideoWasClicked = true;
  Report("video_ads_watch", "clicked");
}

void InterstitialsManager::OnRewardedVideoWatched() { timer = 0; }
