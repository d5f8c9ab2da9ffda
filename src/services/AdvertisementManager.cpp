/*
 * Runs the revive flow for a rewarded video: asks AdMediationManager whether one is ready, then
 * shows it or starts a load, and reports each step to EventAnalytics. The OnRewardedVideo methods
 * follow the ad's progress and share isVideoWasClicked between the start, click and watched steps.
 * Other services are reached through their registered instances, each tested first because it may
 * be absent.
 */
#include "services/AdvertisementManager.h"

#include "services/RunInstance.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "services/AdMediationManager.h"
#include "services/EventAnalytics.h"
#include "services/InterstitialsManager.h"
#include "services/MarketingAnalytics.h"



void AdvertisementManager::OnCreate() {
  duplicate_ = !ClaimRunInstance(this);
}

void AdvertisementManager::OnDestroyed() {
  ReleaseRunInstance(this);
}

bool AdvertisementManager::IsVideoAvailable() const {
  return AdMediationManager::Instance && AdMediationManager::Instance->IsRewardedVideoReady();
}

void AdvertisementManager::Report(const char* eventName, const char* result) {
  if (advertisementType != AdvertisementType::Revive || !EventAnalytics::instance) return;
  EventAnalytics::instance->SendAdEvent(eventName, "rewarded", "revive", result);
}

void AdvertisementManager::ShowRewardedAdToRevive() {
  advertisementType = AdvertisementType::Revive;
  AdMediationManager* ads = AdMediationManager::Instance;
  if (!ads) return;
  if (ads->IsRewardedVideoReady()) {
    Report("video_ads_available", "success");
    ads->ShowRewardedVideo();
  } else {
    Report("video_ads_available", "not_available");
    // This only starts a load. Nothing in this class shows the video once it arrives, so the
    // player has to ask again.
    ads->LoadRewardedAd();
  }
}

void AdvertisementManager::OnRewardedVideoStarted() {
  // Cleared at each start so that a click on the previous video does not mark this one as clicked.
  isVideoWasClicked = false;
  Report("video_ads_started", "start");
}

void AdvertisementManager::OnRewardedVideoClicked() {
  isVideoWasClicked = true;
  Report("video_ads_watch", "clicked");
}

void AdvertisementManager::OnRewardedVideoWatched() {
  if (isVideoWasClicked)
    OnRewardedVideoClicked();
  else
    Report("video_ads_watch", "watched");
}

void AdvertisementManager::RewardedVideoAdEnded() {
  // A rewarded video restarts the interstitial spacing.
  if (InterstitialsManager::instance) InterstitialsManager::instance->timer = 0;
  if (MarketingAnalytics::Instance) MarketingAnalytics::Instance->SendEvent("videoTotal");
}
