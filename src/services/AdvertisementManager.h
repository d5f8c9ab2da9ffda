#pragma once
// The rewarded-video flow and its reports. One instance for the run (see instance).
// Bind ShowRewardedAdToRevive to a control (the win panel offers it).
#include <cstdint>

#include "engine/Component.h"
#include "engine/World.h"
#include "engine/Object.h"

enum AdvertisementType : int32_t { Revive = 0 };

class AdvertisementManager : public engine::Component {
 public:
  static inline engine::Registered<AdvertisementManager> instance;  // the running world's (world().Get<AdvertisementManager>())

  AdvertisementType advertisementType = AdvertisementType::Revive;
  bool isVideoWasClicked = false;

  bool IsVideoAvailable() const;
  void ShowRewardedAdToRevive();
  void OnRewardedVideoStarted();
  void OnRewardedVideoWatched();
  void OnRewardedVideoClicked();
  void RewardedVideoAdEnded();

  bool isDuplicate() const { return duplicate_; }


  void OnCreate() override;
  void OnDestroyed() override;

 private:
  void Report(const char* eventName, const char* result);

  bool duplicate_ = false;
};
