#pragma once
// The rewarded-video flow and its reports. One instance for the run (see instance).
// Bind ShowRewardedAdToRevive to a control (the win panel offers it).
#include "board/GameTypes.h"
#include "engine/Component.h"
#include "engine/Object.h"

class AdvertisementManager : public engine::Component {
 public:
  static AdvertisementManager* instance;

  AdvertisementType advertisementType = AdvertisementType::Revive;
  bool isVideoWasClicked = false;

  bool IsVideoAvailable() const;
  void ShowRewardedAdToRevive();
  void OnRewardedVideoStarted();
  void OnRewardedVideoWatched();
  void OnRewardedVideoClicked();
  void RewardedVideoAdEnded();

  bool isDuplicate() const { return duplicate_; }

  ~AdvertisementManager() override;  // a world torn down without callbacks leaves no dangling instance

  void OnCreate() override;
  void OnDestroyed() override;

 private:
  void Report(const char* eventName, const char* result);

  bool duplicate_ = false;
  static engine::Ref<AdvertisementManager> published_;
};
