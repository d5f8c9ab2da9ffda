#pragma once
// Interstitial spacing and reports: an interstitial may show only when more than 60 s have passed
// since the last interstitial or rewarded reward. One instance for the run (see instance).
// Bind ShowInterstitial(placement) to controls (leaving the win panel, the reload control).
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

class InterstitialsManager : public engine::Component {
 public:
  static InterstitialsManager* instance;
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

  ~InterstitialsManager() override;  // a world torn down without callbacks leaves no dangling instance

  void OnCreate() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  void Report(const char* eventName, const char* result);

  bool duplicate_ = false;
  static engine::Ref<InterstitialsManager> published_;
};
