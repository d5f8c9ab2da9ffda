/*
 * Holds the ad, analytics, marketing and notification packages of a run and moves them forward
 * when the registered pump calls Tick. The latest runtime constructed is published through one
 * file-level pointer, which the window's ad functions and the driver's command look up on each
 * call; when it is null they return an empty screen, false or an error. HandleAdsCommand picks the
 * runtime, lets RunAdsCommand check the fields and act on the ad network, and turns a thrown
 * CommandError into an error answer.
 */
#include "services/ServicesRuntime.h"

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "engine/World.h"

namespace {
ServicesRuntime* g_current = nullptr;

// An empty variable counts as unset, so it can't blank a value that came from the file.
void Override(std::string& value, const char* env) {
  if (const char* v = std::getenv(env); v && *v) value = v;
}
}  // namespace

AdsSettings LoadAdsSettings(const std::filesystem::path& dataDir, std::string* problem) {
  AdsSettings s;
  const auto file = dataDir / "ads.json";
  if (!dataDir.empty() && std::filesystem::exists(file)) {
    std::ifstream in(file);
    // With exceptions off, broken JSON gives a discarded value, which is not an object and so
    // takes the same path as a wrong shape.
    const auto j = nlohmann::json::parse(in, nullptr, false);
    // One non-string value rejects the whole file, even under a key not read here: {"sdkKey": "a",
    // "x": 1} sets nothing. The check also keeps value() below from throwing on a type mismatch.
    bool ok = j.is_object();
    if (ok)
      for (const auto& [k, v] : j.items())
        if (!v.is_string()) ok = false;
    if (ok) {
      s.sdkKey = j.value("sdkKey", "");
      s.rewardedAdUnitId = j.value("rewardedAdUnitId", "");
      s.interstitialAdUnitId = j.value("interstitialAdUnitId", "");
      s.bannerAdUnitId = j.value("bannerAdUnitId", "");
    } else if (problem) {
      *problem = "ads.json is not an object of text settings; ads stay unconfigured";
    }
  }
  // Runs even when the file is absent or rejected, so the environment alone can configure ads.
  Override(s.sdkKey, "CELLKEEP_ADS_SDK_KEY");
  Override(s.rewardedAdUnitId, "CELLKEEP_ADS_REWARDED_UNIT");
  Override(s.interstitialAdUnitId, "CELLKEEP_ADS_INTERSTITIAL_UNIT");
  Override(s.bannerAdUnitId, "CELLKEEP_ADS_BANNER_UNIT");
  return s;
}

// Members are initialised in the order the class declares them, so config_ has to stay ahead of
// the packages: they read config_ because the parameter has already been moved from. An empty
// dataDir gives the two analytics packages an empty path rather than a file name relative to the
// working directory.
ServicesRuntime::ServicesRuntime(engine::World& world, ServicesConfig config)
    : world_(world),
      config_(std::move(config)),
      ads_network_(config_.adNetwork),
      analytics_(config_.dataDir.empty() ? std::filesystem::path() : config_.dataDir / "analytics.jsonl",
                 config_.analyticsDispatchSeconds),
      marketing_(config_.dataDir.empty() ? std::filesystem::path() : config_.dataDir / "marketing.jsonl",
                 config_.marketingInitFrames),
      notifications_(config_.dataDir, [&world] { return world.clock().Now(); }) {
  std::string problem;
  // Settings given in the config skip both ads.json and the environment.
  ads_ = config_.ads ? *config_.ads : LoadAdsSettings(config_.dataDir, &problem);
  if (!problem.empty()) world_.log().Warning(problem);
  notifications_.setInitFails(config_.notificationInitFails);
  setOnline(config_.online);
  g_current = this;
}

ServicesRuntime::~ServicesRuntime() {
  // The pump sits on a persistent object and may outlive the runtime; clearing its pointer makes
  // its later frames do nothing.
  if (auto* p = dynamic_cast<ServicePackagesPump*>(pump.get())) p->runtime = nullptr;
  // A newer runtime may already have replaced this one, and it must stay current.
  if (g_current == this) g_current = nullptr;
}

ServicesRuntime* ServicesRuntime::current() { return g_current; }

void ServicesRuntime::setOnline(bool online) {
  reachability_ = online ? NetworkReachability::ViaLocalArea : NetworkReachability::NotReachable;
  ads_network_.setOnline(online);
}

void ServicesRuntime::Tick(float dt) {
  ads_network_.Tick(dt);
  analytics_.Tick(dt);
  marketing_.Tick();
  notifications_.Tick();
}

void ServicePackagesPump::OnFrame() {
  // Passes time on only from the pump the runtime has registered; a second one would otherwise
  // make the packages run at double speed.
  if (runtime && runtime->pump.get() == this) runtime->Tick(deltaTime());
}

AdScreen CurrentAdScreen() {
  AdScreen screen;
  auto* rt = ServicesRuntime::current();
  if (!rt) return screen;
  const auto& ads = rt->ads();
  if (auto kind = ads.showing()) {
    screen.showing = true;
    screen.kind = AdKindName(*kind);
    screen.seconds = ads.showingSeconds();
  }
  screen.banner = ads.bannerVisible();
  return screen;
}

bool CloseAdScreen() {
  auto* rt = ServicesRuntime::current();
  return rt && rt->ads().Close();
}

bool ClickAdScreen() {
  auto* rt = ServicesRuntime::current();
  return rt && rt->ads().Click();
}

bool ClickAdBanner() {
  auto* rt = ServicesRuntime::current();
  return rt && rt->ads().ClickBanner();
}

namespace {
struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

nlohmann::json Error(const std::string& message) { return {{"ok", false}, {"error", message}}; }

// Throws rather than returning a default, so callers can use the result directly. With
// bannerAllowed false, as for "display", a banner is refused like an unknown name.
AdKind KindField(const nlohmann::json& req, bool bannerAllowed) {
  const auto it = req.find("kind");
  if (it == req.end()) throw CommandError("missing field \"kind\" (\"rewarded\", \"interstitial\" or \"banner\")");
  if (!it->is_string()) throw CommandError("\"kind\" must be a string");
  const auto kind = AdKindFromName(it->get<std::string>());
  if (!kind || (!bannerAllowed && *kind == AdKind::Banner))
    throw CommandError(bannerAllowed ? "\"kind\" must be \"rewarded\", \"interstitial\" or \"banner\""
                                     : "\"kind\" must be \"rewarded\" or \"interstitial\"");
  return *kind;
}

bool BoolValue(const nlohmann::json& v, const char* name) {
  if (!v.is_boolean()) throw CommandError(std::string("\"") + name + "\" must be true or false");
  return v.get<bool>();
}

float SecondsValue(const nlohmann::json& v, const char* name) {
  if (!v.is_number()) throw CommandError(std::string("\"") + name + "\" must be a number");
  const double d = v.get<double>();
  if (!std::isfinite(d) || d < 0 || d > 86400)
    throw CommandError(std::string("\"") + name + "\" must lie between 0 and 86400 seconds");
  return static_cast<float>(d);
}

int IntValue(const nlohmann::json& v, const char* name, int lo, int hi) {
  if (!v.is_number_integer()) throw CommandError(std::string("\"") + name + "\" must be an integer");
  const auto n = v.get<int64_t>();
  if (n < lo || n > hi)
    throw CommandError(std::string("\"") + name + "\" must lie between " + std::to_string(lo) + " and " +
                       std::to_string(hi));
  return static_cast<int>(n);
}

void ApplySetting(AdNetworkSettings& s, const std::string& name, const nlohmann::json& v) {
  if (name == "fill")
    s.fill = BoolValue(v, "fill");
  else if (name == "latency")
    s.latency = SecondsValue(v, "latency");
  else if (name == "failures")
    s.failures = IntValue(v, "failures", 0, 1'000'000);
  else if (name == "rewardedSeconds")
    s.rewardedSeconds = SecondsValue(v, "rewardedSeconds");
  else if (name == "bannerRefresh")
    s.bannerRefresh = SecondsValue(v, "bannerRefresh");
}

nlohmann::json RunAdsCommand(ServicesRuntime& rt, const nlohmann::json& req) {
  const auto it = req.find("action");
  if (it == req.end()) throw CommandError("missing field \"action\"");
  if (!it->is_string()) throw CommandError("\"action\" must be a string");
  const std::string action = it->get<std::string>();
  auto& ads = rt.ads();
  bool done = true;

  // Changes nothing: done stays true and the shared answer at the end reports the state.
  if (action == "state") {
  } else if (action == "settings") {
    AdNetworkSettings s = ads.settings();  // all fields checked before any applies
    bool any = false;
    for (const char* name : {"fill", "latency", "failures", "rewardedSeconds", "bannerRefresh"})
      if (req.contains(name)) {
        // req is const, and operator[] on a const object requires the key to exist, hence the
        // contains test before the lookup.
        ApplySetting(s, name, req[name]);
        any = true;
      }
    if (!any) throw CommandError("\"settings\" needs one of fill, latency, failures, rewardedSeconds, bannerRefresh");
    ads.settings() = s;
  } else if (action == "fill" || action == "latency" || action == "failures") {
    if (!req.contains("value")) throw CommandError("missing field \"value\"");
    // Edits a copy, so a value that fails its check throws before the live settings are touched.
    AdNetworkSettings s = ads.settings();
    ApplySetting(s, action, req["value"]);
    ads.settings() = s;
  } else if (action == "network") {
    if (!req.contains("online")) throw CommandError("missing field \"online\"");
    rt.setOnline(BoolValue(req["online"], "online"));
  } else if (action == "load") {
    done = ads.CompleteLoad(KindField(req, true));
  } else if (action == "fail") {
    const AdKind kind = KindField(req, true);
    const int code = req.contains("code") ? IntValue(req["code"], "code", -1'000'000, 1'000'000) : ad_error::kForced;
    std::string stage = "load";
    if (req.contains("stage")) {
      if (!req["stage"].is_string()) throw CommandError("\"stage\" must be \"load\" or \"display\"");
      stage = req["stage"].get<std::string>();
    }
    if (stage == "load")
      done = ads.FailLoad(kind, code);
    else if (stage == "display")
      done = ads.FailDisplay(kind, code);
    else
      throw CommandError("\"stage\" must be \"load\" or \"display\"");
  } else if (action == "display") {
    done = ads.Display(KindField(req, false));
  } else if (action == "click") {
    // Without "kind" the click goes to the full-screen ad; "banner" sends it to the strip.
    const bool banner = req.contains("kind") && KindField(req, true) == AdKind::Banner;
    done = banner ? ads.ClickBanner() : ads.Click();
  } else if (action == "close") {
    done = ads.Close();
  } else if (action == "reward") {
    done = ads.Reward();
  } else {
    throw CommandError("unknown ads action \"" + action +
                       "\" (state, settings, fill, latency, failures, network, load, fail, display, click, close, reward)");
  }
  // A false result means the ad network did not carry out the action, and its last error becomes
  // the answer.
  if (!done) throw CommandError(ads.lastError());
  return {{"ok", true}, {"ads", ads.State()}};
}
}  // namespace

nlohmann::json HandleAdsCommand(const nlohmann::json& request) {
  auto* rt = ServicesRuntime::current();
  if (!rt) return Error("the application is not running (send \"launch\" first)");
  if (!request.is_object()) return Error("an ads command must be a JSON object");
  // An exception of a type other than CommandError passes on to the caller, so a new field check
  // has to throw CommandError to reach the driver as an answer.
  try {
    return RunAdsCommand(*rt, request);
  } catch (const CommandError& e) {
    return Error(e.what());
  }
}
