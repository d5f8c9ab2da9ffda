#pragma once
// Wraps the ad-mediation package: starts it, loads and re-loads the rewarded video and the
// interstitial, shows them, sets up the banner, and turns the package's events into calls on
// AdvertisementManager and InterstitialsManager. One instance for the run (see Instance).
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/World.h"
#include "engine/Object.h"
#include "services/AdNetwork.h"
#include "engine/Signal.h"

class AdMediationManager : public engine::Component {
 public:
  static inline engine::Registered<AdMediationManager> Instance;  // the running world's (world().Get<AdMediationManager>())

  // Editor-set: the ad units and the package's SDK key (settings, never logged).
  std::string interstitialAdUnitId;
  std::string rewardedAdUnitId;
  std::string bannerAdUnitId;
  std::string sdkKey;
  AdNetwork* network = nullptr;  // the package

  Signal<> OnAdAvailabilityChanged;  // a rewarded video has loaded
  bool bannerLoaded = false;

  bool IsRewardedVideoReady() const;
  void ShowRewardedVideo();
  void LoadRewardedAd();
  bool IsInterstitialReady() const;
  void ShowInterstitial();
  void LoadInterstitial();
  void ShowBanner();
  void InitializeInterstitialAds();
  void InitializeRewardedAds();
  void InitializeBannerAds();

  bool isDuplicate() const { return duplicate_; }


  void OnCreate() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnStart() override;
  void OnDestroyed() override;

 private:
  // Handlers go quiet once this component is gone, even if the package outlives the world.
  template <class F>
  auto Guarded(F handler) {
    return [life = life(), handler = std::move(handler)](auto&&... args) {
      if (life->alive) handler(std::forward<decltype(args)>(args)...);
    };
  }
  template <class S, class F>
  void Subscribe(S& signal, F handler) {
    const int id = signal.Add(Guarded(std::move(handler)));
    unsubscribers_.push_back([&signal, id] { signal.Remove(id); });
  }
  void SubscribeInitialization();
  void UnsubscribeAll();
  void Retry(void (AdMediationManager::*load)());

  bool duplicate_ = false;
  int initSubscription_ = 0;
  std::vector<std::function<void()>> unsubscribers_;
};
