#pragma once
// What the scenes' controls call to offer ads. Safe in a scene built without the run managers.
#include <string>

// Placement names the game's controls pass with an interstitial request.
inline constexpr const char* kWinPanelPlacement = "win_panel";  // leaving the win panel
inline constexpr const char* kReloadPlacement = "reload";       // the reload control

void OnRewardedVideoControl();                               // AdvertisementManager::ShowRewardedAdToRevive
void OnInterstitialControl(const std::string& placement);    // InterstitialsManager::ShowInterstitial
