#pragma once
// The outside packages of one run of the game (ads, two analytics packages, local notifications) and
// the pump that advances them with the frame time. The app creates one ServicesRuntime per run (after
// the World, before the first scene is built) and destroys it after the quit; BuildRunServices
// (ServicesPrefabs.h) then makes the run managers' objects in every scene.
//
// Settings: the SDK key and the three ad unit ids come from ads.json in the data folder
// ({"sdkKey": ..., "rewardedAdUnitId": ..., "interstitialAdUnitId": ..., "bannerAdUnitId": ...}),
// each overridable by the environment (CELLKEEP_ADS_SDK_KEY, CELLKEEP_ADS_REWARDED_UNIT,
// CELLKEEP_ADS_INTERSTITIAL_UNIT, CELLKEEP_ADS_BANNER_UNIT). Nothing is built in; none is logged.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Component.h"
#include "engine/Object.h"
#include "services/AnalyticsPackages.h"
#include "services/LocalAdNetwork.h"
#include "services/LocalAnalytics.h"
#include "services/LocalNotificationService.h"

namespace engine {
class World;
}

struct AdsSettings {
  std::string sdkKey;
  std::string rewardedAdUnitId;
  std::string interstitialAdUnitId;
  std::string bannerAdUnitId;
};

// Reads ads.json in dataDir (absent: all empty), then the environment overrides. A file that is not
// a JSON object of strings is ignored with a message in *problem (the message never holds a value).
AdsSettings LoadAdsSettings(const std::filesystem::path& dataDir, std::string* problem = nullptr);

struct ServicesConfig {
  std::filesystem::path dataDir;           // ads.json, analytics.jsonl, marketing.jsonl, reminders.json
  std::optional<AdsSettings> ads;          // none: LoadAdsSettings(dataDir)
  AdNetworkSettings adNetwork;             // fill, latency, failures, ...
  bool online = true;                      // the device's reachability at start
  bool notificationInitFails = false;      // the notification service reports failure to initialise
  int marketingInitFrames = 3;             // frames the marketing package takes to initialise
  float analyticsDispatchSeconds = 30.0f;  // the analytics package's own delivery period
};

class ServicesRuntime {
 public:
  ServicesRuntime(engine::World& world, ServicesConfig config);
  ~ServicesRuntime();
  ServicesRuntime(const ServicesRuntime&) = delete;
  ServicesRuntime& operator=(const ServicesRuntime&) = delete;

  // The runtime of the run going on (the last one constructed and not yet destroyed), or nullptr.
  static ServicesRuntime* current();

  engine::World& world() { return world_; }
  const ServicesConfig& config() const { return config_; }
  const AdsSettings& adsSettings() const { return ads_; }

  LocalAdNetwork& ads() { return ads_network_; }
  LocalAnalytics& analytics() { return analytics_; }
  LocalMarketing& marketing() { return marketing_; }
  LocalNotificationService& notifications() { return notifications_; }

  void setOnline(bool online);
  bool online() const { return reachability_ != NetworkReachability::NotReachable; }
  const NetworkReachability& reachability() const { return reachability_; }

  // One frame of package time: the pump calls it.
  // Destroy the runtime only after its World has quit (the run managers hold its packages).
  void Tick(float dt);

  // The pump component of this run, if one is alive (BuildRunServices creates it once).
  engine::Ref<engine::Component> pump;

 private:
  engine::World& world_;
  ServicesConfig config_;
  AdsSettings ads_;
  LocalAdNetwork ads_network_;
  LocalAnalytics analytics_;
  LocalMarketing marketing_;
  LocalNotificationService notifications_;
  NetworkReachability reachability_ = NetworkReachability::ViaLocalArea;
};

// Advances the runtime's packages every frame; lives on a persistent object of its own.
class ServicePackagesPump : public engine::Component {
 public:
  ServicesRuntime* runtime = nullptr;
  void OnFrame() override;
};

// What the window draws over the game: a full-screen placeholder ad while one shows, and the banner.
struct AdScreen {
  bool showing = false;
  std::string kind;  // "rewarded" or "interstitial" while showing
  float seconds = 0;  // on screen so far
  bool banner = false;
};
AdScreen CurrentAdScreen();
bool CloseAdScreen();  // the placeholder's close control
bool ClickAdScreen();  // a tap on the placeholder itself
bool ClickAdBanner();  // a tap on the banner strip

// The driver's "ads" command; see docs/driver-ads.md. Answers {"ok": ..., "ads": state} or an error.
nlohmann::json HandleAdsCommand(const nlohmann::json& request);
