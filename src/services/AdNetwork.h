#pragma once
// The ad-mediation package as the game sees it. Local implementation: LocalAdNetwork.h.
// Every call names its ad unit; events come back on the main thread through the signals below.
#include <string>

#include <glm/vec4.hpp>

#include "engine/Signal.h"

struct AdReward {
  std::string label;
  int amount = 0;
};

enum class BannerPosition { BottomCenter, TopCenter };

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;

  virtual bool IsInitialized() const = 0;
  virtual void SetSdkKey(const std::string& key) = 0;
  virtual void Initialize() = 0;  // finishes later with OnInitialized

  virtual void LoadInterstitial(const std::string& adUnitId) = 0;
  virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
  virtual void ShowInterstitial(const std::string& adUnitId) = 0;

  virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
  virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
  virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

  virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
  virtual void SetBannerBackgroundColor(const std::string& adUnitId, glm::vec4 color) = 0;
  virtual void ShowBanner(const std::string& adUnitId) = 0;

  Signal<> OnInitialized;

  Signal<std::string> OnInterstitialLoaded;
  Signal<std::string, int> OnInterstitialLoadFailed;     // ad unit, error code
  Signal<std::string, int> OnInterstitialDisplayFailed;  // ad unit, error code
  Signal<std::string> OnInterstitialHidden;
  Signal<std::string> OnInterstitialDisplayed;
  Signal<std::string> OnInterstitialClicked;

  Signal<std::string> OnRewardedLoaded;
  Signal<std::string, int> OnRewardedLoadFailed;
  Signal<std::string, int> OnRewardedDisplayFailed;
  Signal<std::string> OnRewardedDisplayed;
  Signal<std::string> OnRewardedClicked;
  Signal<std::string> OnRewardedHidden;
  Signal<std::string, AdReward> OnRewardedReceivedReward;

  Signal<std::string> OnBannerClicked;
  Signal<std::string> OnBannerCollapsed;
  Signal<std::string> OnBannerExpanded;
  Signal<std::string> OnBannerLoaded;
  Signal<std::string, int> OnBannerLoadFailed;
};
