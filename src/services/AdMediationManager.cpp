/*
 * Connects the ad network's events to the game's ad managers and keeps interstitial and rewarded
 * ads loaded. OnStart begins the network's initialization; when OnInitialized is raised, handlers
 * for the three ad kinds are subscribed and the first loads requested. From then on the events
 * drive the work: a failed load is retried after a pause, and an ad that was hidden or could not
 * be displayed is followed by a new load. A duplicate component neither subscribes nor starts the
 * network.
 */
#include "services/AdMediationManager.h"

#include "services/RunInstance.h"

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/World.h"
#include "services/AdvertisementManager.h"
#include "services/EventAnalytics.h"
#include "services/InterstitialsManager.h"


namespace {
constexpr float kRetrySeconds = 3.0f;
constexpr float kBannerDelaySeconds = 10.0f;

// Both parameters are taken by value so that they live in the coroutine's frame; a reference could
// dangle once the wait suspends it.
engine::Routine CallAfter(float seconds, std::function<void()> fn) {
  co_await engine::WaitSeconds(seconds);
  fn();
}

void BannerReport(const char* result) {
  if (EventAnalytics::instance) EventAnalytics::instance->SendAdEvent("video_ads_watch", "banner", "bottom", result);
}
}  // namespace


void AdMediationManager::OnCreate() {
  duplicate_ = !ClaimRunInstance(this);
}

void AdMediationManager::OnEnabled() {
  if (!duplicate_ && Instance == this) SubscribeInitialization();
}

void AdMediationManager::OnDisabled() {
  if (network && initSubscription_) network->OnInitialized.Remove(initSubscription_);
  // Zero means not subscribed, so enabling the component again can subscribe anew.
  initSubscription_ = 0;
}

void AdMediationManager::SubscribeInitialization() {
  // OnEnabled and OnStart both come here; the id check keeps the second from adding another
  // handler, which would run the three initializers twice.
  if (!network || initSubscription_) return;
  initSubscription_ = network->OnInitialized.Add(Guarded([this] {
    InitializeInterstitialAds();
    InitializeRewardedAds();
    InitializeBannerAds();
  }));
}

void AdMediationManager::OnStart() {
  if (duplicate_ || !network) return;
  SubscribeInitialization();  // in case the package was set after the component was enabled
  if (network->IsInitialized()) return;
  network->SetSdkKey(sdkKey);
  // The handler is already in place, so OnInitialized is caught even if it is raised inside this
  // call.
  network->Initialize();
  StartRoutine(CallAfter(kBannerDelaySeconds, [this] { ShowBanner(); }));
}

void AdMediationManager::OnDestroyed() {
  UnsubscribeAll();
  world().registry().Release(this);
}

// Drops the initialization handler through OnDisabled, then runs the stored undo calls; clearing
// the list keeps a second call from running them again.
void AdMediationManager::UnsubscribeAll() {
  OnDisabled();
  for (auto& undo : unsubscribers_) undo();
  unsubscribers_.clear();
}

// The member pointer lets one helper serve both ad kinds. A load that fails at 0 s is requested
// again at 3 s, and each further failure starts another wait, with no limit on tries.
void AdMediationManager::Retry(void (AdMediationManager::*load)()) {
  StartRoutine(CallAfter(kRetrySeconds, [this, load] { (this->*load)(); }));
}

void AdMediationManager::InitializeInterstitialAds() {
  auto& n = *network;
  Subscribe(n.OnInterstitialLoaded, [](const std::string&) {});
  Subscribe(n.OnInterstitialLoadFailed, [this](const std::string&, int) { Retry(&AdMediationManager::LoadInterstitial); });
  Subscribe(n.OnInterstitialDisplayFailed, [this](const std::string&, int) { LoadInterstitial(); });
  Subscribe(n.OnInterstitialHidden, [this](const std::string&) {
    if (InterstitialsManager::instance) InterstitialsManager::instance->OnInterstitialVideoWatched();
    LoadInterstitial();
  });
  Subscribe(n.OnInterstitialDisplayed, [](const std::string&) {
    if (InterstitialsManager::instance) InterstitialsManager::instance->OnInterstitialVideoStarted();
  });
  Subscribe(n.OnInterstitialClicked, [](const std::string&) {
    if (InterstitialsManager::instance) InterstitialsManager::instance->OnInterstitialVideoClicked();
  });
  LoadInterstitial();
}

void AdMediationManager::InitializeRewardedAds() {
  auto& n = *network;
  Subscribe(n.OnRewardedLoaded, [this](const std::string&) {
    if (!OnAdAvailabilityChanged.empty()) OnAdAvailabilityChanged.Raise();
  });
  Subscribe(n.OnRewardedLoadFailed, [this](const std::string&, int) { Retry(&AdMediationManager::LoadRewardedAd); });
  Subscribe(n.OnRewardedDisplayFailed, [this](const std::string&, int) { LoadRewardedAd(); });
  Subscribe(n.OnRewardedDisplayed, [](const std::string&) {
    if (AdvertisementManager::instance) AdvertisementManager::instance->OnRewardedVideoStarted();
  });
  Subscribe(n.OnRewardedClicked, [](const std::string&) {
    if (AdvertisementManager::instance) AdvertisementManager::instance->OnRewardedVideoClicked();
  });
  Subscribe(n.OnRewardedHidden, [this](const std::string&) {
    if (AdvertisementManager::instance) AdvertisementManager::instance->OnRewardedVideoWatched();
    LoadRewardedAd();
  });
  // RewardedVideoAdEnded is called here and not in the hidden handler, which only reports the ad
  // and loads the next: closing an ad does not by itself count as a reward.
  Subscribe(n.OnRewardedReceivedReward, [](const std::string&, const AdReward&) {
    if (AdvertisementManager::instance) AdvertisementManager::instance->RewardedVideoAdEnded();
  });
  LoadRewardedAd();
}

void AdMediationManager::InitializeBannerAds() {
  auto& n = *network;
  Subscribe(n.OnBannerClicked, [](const std::string&) { BannerReport("clicked"); });
  Subscribe(n.OnBannerCollapsed, [](const std::string&) {});
  Subscribe(n.OnBannerExpanded, [](const std::string&) {});
  Subscribe(n.OnBannerLoaded, [this](const std::string&) {
    // The first load only sets the flag and later ones are reported: starting from false, three
    // loads give two "watched" reports.
    if (!bannerLoaded)
      bannerLoaded = true;
    else
      BannerReport("watched");
  });
  Subscribe(n.OnBannerLoadFailed, [](const std::string&, int) {});
  n.CreateBanner(bannerAdUnitId, BannerPosition::BottomCenter);
  n.SetBannerBackgroundColor(bannerAdUnitId, glm::vec4(1, 1, 1, 1));
}

bool AdMediationManager::IsRewardedVideoReady() const { return network && network->IsRewardedAdReady(rewardedAdUnitId); }
void AdMediationManager::ShowRewardedVideo() {
  if (network) network->ShowRewardedAd(rewardedAdUnitId);
}
void AdMediationManager::LoadRewardedAd() {
  if (network) network->LoadRewardedAd(rewardedAdUnitId);
}
bool AdMediationManager::IsInterstitialReady() const { return network && network->IsInterstitialReady(interstitialAdUnitId); }
void AdMediationManager::LoadInterstitial() {
  if (network) network->LoadInterstitial(interstitialAdUnitId);
}
void AdMediationManager::ShowBanner() {
  if (network) network->ShowBanner(bannerAdUnitId);
}

void AdMediationManager::ShowInterstitial() {
  if (!network) return;
  if (network->IsInterstitialReady(interstitialAdUnitId)) {
    if (InterstitialsManager::instance) InterstitialsManager::instance->OnInterstitialVideoAvailable();
    network->ShowInterstitial(interstitialAdUnitId);
  } else {
    // The request is not kept: this load only prepares for a later call, since the loaded handler
    // shows nothing by itself.
    if (InterstitialsManager::instance) InterstitialsManager::instance->OnInterstitialVideoNotAvailable();
    LoadInterstitial();
  }
}
