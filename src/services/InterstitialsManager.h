#pragma once
// Interstitial spacing and reports: an interstitial may show only when more than 60 s have passed
// since the last interstitial or rewarded reward. One instance for the run (see instance).
// Bind ShowInterstitial(placement) to controls (leaving the win panel, the reload control).
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/World.h"
#include "engine/Object.h"

class InterstitialsManager : public engine::Component {
 public:
  static inline engine::Registered<InterstitialsManager> instance;  // the running world's (world().Get<InterstitialsManager>())
  static constexpr float kSpacingSeconds = 60.0f;

  bool isVideoWasClicked = false;
  std::optional<std::string> placement;
  float timer = 0;

  void ShowInterstitial(const std::string& plac);
  void OnInterstitialVideoAvailable();
  void OnInterstitialVideoNotAvailable();
  void OnInterstitialVideoStarted();
  void OnInterstitialVideoWatched();
  void OnInterstitialVideoClicked();
  void OnRewardedVideoWatched();

  bool isDuplicate() const { return duplicate_; }


  void OnCreate() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  void Report(const char* eventName, const char* result);

  bool duplicate_ = false;
};
