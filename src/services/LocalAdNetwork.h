#pragma once
// A local ad network that behaves like a real mediation package: initialisation and loads take time,
// fill and failures are settings, a shown ad stays on screen (a full-screen placeholder the window
// draws) until it is closed, and every outcome comes back through the AdNetwork signals.
//
// Timing: initialisation, loads and "displayed"/"failed to display" are raised from Tick (the next frame
// at the earliest), as a package posts its callbacks to the main thread; the viewer's click, close and
// reward happen at once.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/AdNetwork.h"

struct AdNetworkSettings {
  bool fill = true;              // a finished load is ready (true) or fails with "no fill" (false)
  float latency = 0.5f;          // seconds that initialisation and every load take
  int failures = 0;              // the next N loads fail with a network error
  float rewardedSeconds = 5.0f;  // a rewarded video closed after this long on screen earns its reward
  float bannerRefresh = 30.0f;   // a shown banner reloads this often; 0: never
};

enum class AdKind { Interstitial, Rewarded, Banner };
const char* AdKindName(AdKind kind);                    // "interstitial", "rewarded", "banner"
std::optional<AdKind> AdKindFromName(const std::string&);

// Error codes of the local network.
namespace ad_error {
constexpr int kNoFill = 204;
constexpr int kNetwork = -1009;
constexpr int kInvalidAdUnit = -5001;
constexpr int kNotInitialized = -5601;
constexpr int kNotReady = -23;
constexpr int kForced = -1;  // a failure asked for by the driver
}  // namespace ad_error

class LocalAdNetwork : public AdNetwork {
 public:
  explicit LocalAdNetwork(AdNetworkSettings settings = {});

  AdNetworkSettings& settings() { return settings_; }
  // Whether the network is online; offline loads fail with a network error.
  void setOnline(bool online) { online_ = online; }

  // Advances the network's own time: finishes initialisation and loads, raises deferred events,
  // refreshes a shown banner.
  void Tick(float dt);

  // AdNetwork
  bool IsInitialized() const override { return initialized_; }
  void SetSdkKey(const std::string& key) override;
  void Initialize() override;
  void LoadInterstitial(const std::string& adUnitId) override { Load(AdKind::Interstitial, adUnitId); }
  bool IsInterstitialReady(const std::string& adUnitId) const override { return IsReady(AdKind::Interstitial, adUnitId); }
  void ShowInterstitial(const std::string& adUnitId) override { Show(AdKind::Interstitial, adUnitId); }
  void LoadRewardedAd(const std::string& adUnitId) override { Load(AdKind::Rewarded, adUnitId); }
  bool IsRewardedAdReady(const std::string& adUnitId) const override { return IsReady(AdKind::Rewarded, adUnitId); }
  void ShowRewardedAd(const std::string& adUnitId) override { Show(AdKind::Rewarded, adUnitId); }
  void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
  void SetBannerBackgroundColor(const std::string& adUnitId, glm::vec4 color) override;
  void ShowBanner(const std::string& adUnitId) override;

  // The screen. While an ad shows, the window draws a full-screen placeholder with a close control.
  std::optional<AdKind> showing() const { return showing_; }
  float showingSeconds() const { return showingSeconds_; }
  bool bannerVisible() const { return banner_.shown && banner_.loadedOnce; }
  glm::vec4 bannerColor() const { return banner_.color; }

  // The viewer's operations; false when there is nothing to act on.
  bool Click();   // click the full-screen ad
  bool Close();   // close it; a rewarded video on screen for rewardedSeconds earns its reward first
  bool Reward();  // grant the rewarded video's reward now (even without a display, as a package may)
  bool ClickBanner();

  // The driver's operations, to produce every event on demand; false with lastError() when refused.
  bool CompleteLoad(AdKind kind);           // the pending (or a new) load finishes ready now
  bool FailLoad(AdKind kind, int code);     // the pending (or a new) load fails now
  bool FailDisplay(AdKind kind, int code);  // the showing ad (or the next show) fails to display
  bool Display(AdKind kind);                // show the ready ad of that kind as the package's show
  const std::string& lastError() const { return lastError_; }

  // Everything the driver reports about the network.
  nlohmann::json State() const;

  static bool IsValidSdkKey(const std::string& key);  // 86 letters, digits, '-' or '_'

 private:
  enum class UnitState { Idle, Loading, Ready, Showing };
  struct Unit {
    std::string id;
    UnitState state = UnitState::Idle;
    float loadLeft = 0;
  };
  struct Banner {
    std::string id;
    bool created = false, shown = false, loadedOnce = false, loading = false;
    float loadLeft = 0, refreshLeft = 0;
    glm::vec4 color{1};
  };
  struct Pending {
    AdKind kind;
    std::string unit;
    bool displayed;  // true: displayed, false: failed to display
    int code;
  };

  void Load(AdKind kind, const std::string& adUnitId);
  bool IsReady(AdKind kind, const std::string& adUnitId) const;
  void Show(AdKind kind, const std::string& adUnitId);
  void FinishLoad(AdKind kind, Unit& unit);
  void RaiseLoaded(AdKind kind, const std::string& id);
  void RaiseLoadFailed(AdKind kind, const std::string& id, int code);
  void RaiseHidden(AdKind kind, const std::string& id);
  Unit& UnitFor(AdKind kind) { return kind == AdKind::Rewarded ? rewarded_ : interstitial_; }
  const Unit& UnitFor(AdKind kind) const { return kind == AdKind::Rewarded ? rewarded_ : interstitial_; }
  void Fail(std::string message) { lastError_ = std::move(message); }

  AdNetworkSettings settings_;
  bool online_ = true;
  bool hasKey_ = false;
  bool initializing_ = false, initialized_ = false;
  float initLeft_ = 0;
  Unit interstitial_, rewarded_;
  Banner banner_;
  std::vector<Pending> pending_;
  std::optional<AdKind> showing_;
  std::string showingUnit_;
  float showingSeconds_ = 0;
  bool rewardGiven_ = false;
  std::optional<int> forceDisplayFailure_[2];
  std::string lastError_;
};
