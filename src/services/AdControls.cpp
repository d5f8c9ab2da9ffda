/*
 * Forwards ad requests from scene controls to the managers' shared instances, and does nothing
 * when the wanted instance is null.
 */
#include "services/AdControls.h"

#include "services/AdvertisementManager.h"
#include "services/InterstitialsManager.h"

void OnRewardedVideoControl() {
  if (AdvertisementManager::instance) AdvertisementManager::instance->ShowRewardedAdToRevive();
}

void OnInterstitialControl(const std::string& placement) {
  if (InterstitialsManager::instance) InterstitialsManager::instance->ShowInterstitial(placement);
}
