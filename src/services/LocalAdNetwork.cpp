/*
 * Simulates an ad network inside the process, with time supplied by Tick. The game's Load and Show
 * calls change a unit's state or queue an outcome, and Tick later raises the matching signals. An
 * interstitial or rewarded unit goes from Idle through Loading, Ready and Showing back to Idle,
 * and showing_ allows one such ad on screen at a time; the banner keeps its own load and refresh
 * cycle. Click, Close, Reward, CompleteLoad, FailLoad and FailDisplay let a caller force outcomes
 * by hand, mostly raising their signals at once.
 */
#include "services/LocalAdNetwork.h"

#include <algorithm>
#include <cctype>

#include "services/ServiceEvents.h"

const char* AdKindName(AdKind kind) {
  switch (kind) {
    case AdKind::Interstitial: return "interstitial";
    case AdKind::Rewarded: return "rewarded";
    case AdKind::Banner: return "banner";
  }
  return "?";
}

// The inverse of AdKindName for its three names. The match is exact, so "Banner" or "?" gives
// nullopt.
std::optional<AdKind> AdKindFromName(const std::string& name) {
  if (name == "interstitial") return AdKind::Interstitial;
  if (name == "rewarded") return AdKind::Rewarded;
  if (name == "banner") return AdKind::Banner;
  return std::nullopt;
}

namespace {
// Ad unit ids are settings: the recorder gets the ad's format, never the id.
void Record(const std::string& call, AdKind kind, nlohmann::ordered_json params = nlohmann::ordered_json::object()) {
  // The format goes in first and the ordered JSON keeps it there, followed by the call's own
  // parameters in their given order.
  nlohmann::ordered_json p;
  p["format"] = AdKindName(kind);
  for (auto& [k, v] : params.items()) p[k] = v;
  RecordServiceEvent("ads", call, call, p);
}
}  // namespace

LocalAdNetwork::LocalAdNetwork(AdNetworkSettings settings) : settings_(settings) {}

bool LocalAdNetwork::IsValidSdkKey(const std::string& key) {
  if (key.size() != 86) return false;
  // The unsigned type matters: std::isalnum is undefined for a negative char value.
  for (unsigned char c : key)
    if (!std::isalnum(c) && c != '-' && c != '_') return false;
  return true;
}

void LocalAdNetwork::SetSdkKey(const std::string& key) {
  // An invalid key is not refused here. It shows later, when Tick ends the initialization and
  // reads hasKey_, so the key must be set before then.
  hasKey_ = IsValidSdkKey(key);
  RecordServiceEvent("ads", "set_sdk_key", "set_sdk_key", {{"valid", hasKey_}});
}

void LocalAdNetwork::Initialize() {
  RecordServiceEvent("ads", "initialize", "initialize");
  // A repeated call is recorded but does not restart the countdown. After a failed initialization
  // both flags are false, so a new attempt is possible.
  if (initialized_ || initializing_) return;
  initializing_ = true;
  initLeft_ = settings_.latency;
}

void LocalAdNetwork::Load(AdKind kind, const std::string& adUnitId) {
  Record("load", kind);
  Unit& unit = UnitFor(kind);
  // A request during a load is dropped, even for another ad unit: the first id and its remaining
  // time stand.
  if (unit.state == UnitState::Loading || unit.state == UnitState::Showing) return;
  // An ad that is already ready is kept and no second loaded signal is raised. A different id
  // falls through and replaces it.
  if (unit.state == UnitState::Ready && unit.id == adUnitId) return;
  unit.id = adUnitId;
  unit.state = UnitState::Loading;
  unit.loadLeft = settings_.latency;
}

bool LocalAdNetwork::IsReady(AdKind kind, const std::string& adUnitId) const {
  const Unit& unit = UnitFor(kind);
  return unit.state == UnitState::Ready && !adUnitId.empty() && unit.id == adUnitId;
}

void LocalAdNetwork::Show(AdKind kind, const std::string& adUnitId) {
  Record("show", kind);
  Unit& unit = UnitFor(kind);
  auto& forced = forceDisplayFailure_[kind == AdKind::Rewarded ? 1 : 0];
  // A failure armed by FailDisplay is used up by one Show. It also costs the loaded ad, so the
  // game has to load again before the next attempt.
  if (forced) {
    if (unit.state == UnitState::Ready) unit.state = UnitState::Idle;
    pending_.push_back({kind, adUnitId, false, *forced});
    forced.reset();
    return;
  }
  // Covers a second ad asked for while one is on screen. The refused unit keeps its state, so an
  // ad that was Ready can still be shown later.
  if (showing_ || !IsReady(kind, adUnitId)) {
    pending_.push_back({kind, adUnitId, false, ad_error::kNotReady});
    return;
  }
  unit.state = UnitState::Showing;
  showing_ = kind;
  showingUnit_ = adUnitId;
  showingSeconds_ = 0;
  rewardGiven_ = false;
  // Queued rather than raised, so the game hears of the display on a later Tick and not from
  // inside its own Show call.
  pending_.push_back({kind, adUnitId, true, 0});
}

// Ends a load with the first reason that applies, or with success. The failures setting is a
// budget spent only when the earlier checks pass: with 2 set, two loads fail with kNetwork and the
// third depends on fill.
void LocalAdNetwork::FinishLoad(AdKind kind, Unit& unit) {
  int code = 0;
  if (!initialized_)
    code = ad_error::kNotInitialized;
  else if (unit.id.empty())
    code = ad_error::kInvalidAdUnit;
  else if (!online_)
    code = ad_error::kNetwork;
  else if (settings_.failures > 0) {
    --settings_.failures;
    code = ad_error::kNetwork;
  } else if (!settings_.fill)
    code = ad_error::kNoFill;
  if (code != 0) {
    // The state changes before the signal because a handler may ask for a new load at once, and
    // Load ignores a unit that is still Loading.
    unit.state = UnitState::Idle;
    RaiseLoadFailed(kind, unit.id, code);
  } else {
    unit.state = UnitState::Ready;
    RaiseLoaded(kind, unit.id);
  }
}

void LocalAdNetwork::RaiseLoaded(AdKind kind, const std::string& id) {
  Record("loaded", kind);
  if (kind == AdKind::Interstitial) OnInterstitialLoaded.Raise(id);
  if (kind == AdKind::Rewarded) OnRewardedLoaded.Raise(id);
  if (kind == AdKind::Banner) OnBannerLoaded.Raise(id);
}

void LocalAdNetwork::RaiseLoadFailed(AdKind kind, const std::string& id, int code) {
  Record("load_failed", kind, {{"code", code}});
  if (kind == AdKind::Interstitial) OnInterstitialLoadFailed.Raise(id, code);
  if (kind == AdKind::Rewarded) OnRewardedLoadFailed.Raise(id, code);
  if (kind == AdKind::Banner) OnBannerLoadFailed.Raise(id, code);
}

void LocalAdNetwork::RaiseHidden(AdKind kind, const std::string& id) {
  Record("hidden", kind);
  if (kind == AdKind::Interstitial) OnInterstitialHidden.Raise(id);
  if (kind == AdKind::Rewarded) OnRewardedHidden.Raise(id);
}

// Advances the simulation by dt seconds, in a fixed order: initialization, queued display results,
// full-screen loads, then the banner. Initialization comes first so that a load falling due in the
// same Tick already finds initialized_ true.
void LocalAdNetwork::Tick(float dt) {
  if (initializing_) {
    initLeft_ -= dt;
    if (initLeft_ <= 0) {
      initializing_ = false;
      if (hasKey_) {
        initialized_ = true;
        RecordServiceEvent("ads", "initialized", "initialized");
        OnInitialized.Raise();
      } else {
        RecordServiceEvent("ads", "initialize_failed", "initialize_failed", {{"reason", "invalid SDK key"}});
      }
    }
  }

  // The queue is moved out before the loop because a handler may call Show, which appends to
  // pending_. Such an entry waits for the next Tick instead of disturbing this iteration.
  auto pending = std::move(pending_);
  pending_.clear();
  for (const auto& p : pending) {
    if (p.displayed) {
      Record("displayed", p.kind);
      if (p.kind == AdKind::Interstitial) OnInterstitialDisplayed.Raise(p.unit);
      if (p.kind == AdKind::Rewarded) OnRewardedDisplayed.Raise(p.unit);
    } else {
      Record("display_failed", p.kind, {{"code", p.code}});
      if (p.kind == AdKind::Interstitial) OnInterstitialDisplayFailed.Raise(p.unit, p.code);
      if (p.kind == AdKind::Rewarded) OnRewardedDisplayFailed.Raise(p.unit, p.code);
    }
  }

  for (AdKind kind : {AdKind::Interstitial, AdKind::Rewarded}) {
    Unit& unit = UnitFor(kind);
    if (unit.state != UnitState::Loading) continue;
    unit.loadLeft -= dt;
    if (unit.loadLeft <= 0) FinishLoad(kind, unit);
  }

  if (banner_.loading) {
    banner_.loadLeft -= dt;
    if (banner_.loadLeft <= 0) {
      banner_.loading = false;
      // Set for success and failure alike, so a shown banner tries again after the refresh time
      // even when this load failed.
      banner_.refreshLeft = settings_.bannerRefresh;
      int code = 0;
      if (!initialized_)
        code = ad_error::kNotInitialized;
      else if (banner_.id.empty())
        code = ad_error::kInvalidAdUnit;
      else if (!online_)
        code = ad_error::kNetwork;
      else if (!settings_.fill)
        code = ad_error::kNoFill;
      if (code != 0) {
        RaiseLoadFailed(AdKind::Banner, banner_.id, code);
      } else {
        // Later failed refreshes do not clear this, so State keeps reporting the banner as loaded.
        banner_.loadedOnce = true;
        RaiseLoaded(AdKind::Banner, banner_.id);
      }
    }
  } else if (banner_.created && banner_.shown && settings_.bannerRefresh > 0) {
    // A shorter refresh set while the banner waits takes effect at once.
    banner_.refreshLeft = std::min(banner_.refreshLeft, settings_.bannerRefresh) - dt;
    if (banner_.refreshLeft <= 0) {
      banner_.loading = true;
      banner_.loadLeft = settings_.latency;
    }
  }

  if (showing_) showingSeconds_ += dt;
}

// Starts loading at once, before the banner is shown. It has to come before
// SetBannerBackgroundColor and ShowBanner, which do nothing to the banner until one exists under
// the same ad unit id.
void LocalAdNetwork::CreateBanner(const std::string& adUnitId, BannerPosition position) {
  Record("create_banner", AdKind::Banner, {{"position", position == BannerPosition::BottomCenter ? "bottom_center" : "top_center"}});
  banner_.id = adUnitId;
  banner_.created = true;
  banner_.loading = true;
  banner_.loadLeft = settings_.latency;
}

void LocalAdNetwork::SetBannerBackgroundColor(const std::string& adUnitId, glm::vec4 color) {
  Record("set_banner_color", AdKind::Banner, {{"color", {color.r, color.g, color.b, color.a}}});
  if (banner_.created && banner_.id == adUnitId) banner_.color = color;
}

void LocalAdNetwork::ShowBanner(const std::string& adUnitId) {
  Record("show_banner", AdKind::Banner);
  if (!banner_.created || banner_.id != adUnitId) return;
  // Only the first show starts the refresh wait; repeated calls would otherwise keep pushing the
  // next refresh back.
  if (!banner_.shown) banner_.refreshLeft = settings_.bannerRefresh;
  banner_.shown = true;
}

bool LocalAdNetwork::Click() {
  // The comma operator discards what Fail returns, so the caller gets false. The other manual
  // controls use the same form.
  if (!showing_) return Fail("no ad is showing"), false;
  Record("clicked", *showing_);
  if (*showing_ == AdKind::Interstitial) OnInterstitialClicked.Raise(showingUnit_);
  if (*showing_ == AdKind::Rewarded) OnRewardedClicked.Raise(showingUnit_);
  return true;
}

bool LocalAdNetwork::Close() {
  if (!showing_) return Fail("no ad is showing"), false;
  const AdKind kind = *showing_;
  // Raised while the ad still counts as showing, so the reward arrives before the hidden signal.
  // With rewardedSeconds at 5, closing after 4.9 seconds earns nothing, and rewardGiven_ prevents
  // a second reward here.
  if (kind == AdKind::Rewarded && !rewardGiven_ && showingSeconds_ >= settings_.rewardedSeconds) Reward();
  // Copied because showingUnit_ is cleared before the signal is raised. By then the unit is Idle,
  // so a handler can load the next ad straight away.
  const std::string id = showingUnit_;
  showing_.reset();
  showingUnit_.clear();
  showingSeconds_ = 0;
  UnitFor(kind).state = UnitState::Idle;
  RaiseHidden(kind, id);
  return true;
}

// Raises the reward on each call, on screen or not. Off screen it uses the id of the last rewarded
// load and leaves rewardGiven_ alone, so a later Close can still grant its own.
bool LocalAdNetwork::Reward() {
  const bool onScreen = showing_ == AdKind::Rewarded;
  const std::string id = onScreen ? showingUnit_ : rewarded_.id;
  if (onScreen) rewardGiven_ = true;
  Record("reward", AdKind::Rewarded, {{"on_screen", onScreen}});
  OnRewardedReceivedReward.Raise(id, AdReward{"reward", 1});
  return true;
}

bool LocalAdNetwork::ClickBanner() {
  if (!bannerVisible()) return Fail("no banner is visible"), false;
  Record("clicked", AdKind::Banner);
  OnBannerClicked.Raise(banner_.id);
  return true;
}

// Makes a load succeed now, skipping the checks in FinishLoad. It works on a Loading unit, whose
// countdown then stops counting, and on an Idle one whose id remains from an earlier request.
bool LocalAdNetwork::CompleteLoad(AdKind kind) {
  if (kind == AdKind::Banner) {
    if (!banner_.created) return Fail("the banner has not been created"), false;
    banner_.loading = false;
    banner_.loadedOnce = true;
    banner_.refreshLeft = settings_.bannerRefresh;
    RaiseLoaded(kind, banner_.id);
    return true;
  }
  Unit& unit = UnitFor(kind);
  if (unit.id.empty()) return Fail(std::string("the game has not asked for a ") + AdKindName(kind) + " ad yet"), false;
  if (unit.state == UnitState::Showing) return Fail(std::string("the ") + AdKindName(kind) + " ad is showing"), false;
  if (unit.state == UnitState::Ready) return Fail(std::string("the ") + AdKindName(kind) + " ad is already ready"), false;
  unit.state = UnitState::Ready;
  RaiseLoaded(kind, unit.id);
  return true;
}

bool LocalAdNetwork::FailLoad(AdKind kind, int code) {
  if (kind == AdKind::Banner) {
    if (!banner_.created) return Fail("the banner has not been created"), false;
    banner_.loading = false;
    banner_.refreshLeft = settings_.bannerRefresh;
    RaiseLoadFailed(kind, banner_.id, code);
    return true;
  }
  Unit& unit = UnitFor(kind);
  if (unit.id.empty()) return Fail(std::string("the game has not asked for a ") + AdKindName(kind) + " ad yet"), false;
  if (unit.state == UnitState::Showing) return Fail(std::string("the ") + AdKindName(kind) + " ad is showing"), false;
  // Unlike CompleteLoad, this accepts a Ready unit, so it can also take away an ad that has
  // already loaded.
  unit.state = UnitState::Idle;
  RaiseLoadFailed(kind, unit.id, code);
  return true;
}

// Works in two ways: an ad of this kind on screen is ended at once with a display failure and no
// hidden signal, otherwise the code is kept for the next Show of that kind. A second call before
// that Show replaces the code.
bool LocalAdNetwork::FailDisplay(AdKind kind, int code) {
  if (kind == AdKind::Banner) return Fail("a banner has no display failure"), false;
  if (showing_ == kind) {
    const std::string id = showingUnit_;
    showing_.reset();
    showingUnit_.clear();
    UnitFor(kind).state = UnitState::Idle;
    // Drops a displayed result still waiting for Tick, or the game would hear that the ad was
    // displayed after hearing that it failed.
    for (auto it = pending_.begin(); it != pending_.end();)
      it = (it->kind == kind && it->displayed) ? pending_.erase(it) : it + 1;
    Record("display_failed", kind, {{"code", code}});
    if (kind == AdKind::Interstitial) OnInterstitialDisplayFailed.Raise(id, code);
    if (kind == AdKind::Rewarded) OnRewardedDisplayFailed.Raise(id, code);
    return true;
  }
  forceDisplayFailure_[kind == AdKind::Rewarded ? 1 : 0] = code;
  return true;
}

bool LocalAdNetwork::Display(AdKind kind) {
  if (kind == AdKind::Banner) return Fail("use the game's banner"), false;
  if (showing_) return Fail("an ad is already showing"), false;
  const Unit& unit = UnitFor(kind);
  if (unit.state != UnitState::Ready) return Fail(std::string("the ") + AdKindName(kind) + " ad is not ready"), false;
  // Goes through the same path as the game's own request, so an armed failure applies here too.
  // True means the request was made, not that the ad was displayed.
  Show(kind, unit.id);
  return true;
}

nlohmann::json LocalAdNetwork::State() const {
  auto name = [](UnitState s) {
    switch (s) {
      case UnitState::Idle: return "idle";
      case UnitState::Loading: return "loading";
      case UnitState::Ready: return "ready";
      case UnitState::Showing: return "showing";
    }
    return "?";
  };
  nlohmann::json j;
  j["initialized"] = initialized_;
  j["initializing"] = initializing_;
  j["sdkKeyValid"] = hasKey_;
  j["online"] = online_;
  j["settings"] = {{"fill", settings_.fill},
                   {"latency", settings_.latency},
                   {"failures", settings_.failures},
                   {"rewardedSeconds", settings_.rewardedSeconds},
                   {"bannerRefresh", settings_.bannerRefresh}};
  j["rewarded"] = name(rewarded_.state);
  j["interstitial"] = name(interstitial_.state);
  j["banner"] = {{"created", banner_.created},
                 {"shown", banner_.shown},
                 {"loaded", banner_.loadedOnce},
                 {"loading", banner_.loading},
                 {"visible", bannerVisible()}};
  // JSON null stands for no full-screen ad, so the key is present in either case.
  j["showing"] = showing_ ? nlohmann::json(AdKindName(*showing_)) : nlohmann::json(nullptr);
  j["showingSeconds"] = showingSeconds_;
  return j;
}
