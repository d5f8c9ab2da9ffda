#pragma once
// A small run for the services tests: a World whose scenes hold only the run managers (and, when asked,
// the game manager, which reports the level start), a ServicesRuntime on a fresh data folder, and
// helpers to step it at a fixed dt and to read what the packages were asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/GameManager.h"
#include "engine/Clock.h"
#include "engine/Component.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "services/EventAnalytics.h"
#include "services/ServiceEvents.h"
#include "services/ServicesPrefabs.h"
#include "services/ServicesRuntime.h"

class ServicesTest : public ::testing::Test {
 public:
  static constexpr float kDt = 1.0f / 60.0f;

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("cellkeep-services-" + std::string(info->test_suite_name()) + "-" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    prefs_ = std::make_shared<engine::MemoryPrefs>();
    clock_ = std::make_shared<engine::ManualClock>();
    clock_->SetLocal(*engine::TicksFromCivil(2026, 12, 22, 10, 0, 0), 60);
    TakeServiceEventList();
  }

  void TearDown() override {
    EndRun();
    std::filesystem::remove_all(dir_);
  }

  static AdsSettings TestAds() {
    return {std::string(43, 'k') + std::string(43, '_'), "rewarded-unit", "interstitial-unit", "banner-unit"};
  }

  // Starts a run on the data folder; the same prefs and clock carry over to the next run.
  void StartRun(ServicesConfig config = {}, bool levelStart = false) {
    EndRun();
    config.dataDir = dir_;
    if (!config.ads) config.ads = TestAds();
    world_ = std::make_unique<engine::World>();
    world_->setPrefs(prefs_);
    world_->setClock(clock_);
    runtime_ = std::make_unique<ServicesRuntime>(*world_, config);
    auto build = [this, levelStart](engine::World& w) {
      BuildRunServices(w, runtime_.get());
      if (levelStart) w.CreateObject("GameManager")->AddComponent<GameManager>();
    };
    world_->RegisterScene(0, build);
    world_->RegisterScene(1, build);
    world_->Launch(0);
  }

  void EndRun() {
    if (world_) world_->Quit();
    world_.reset();
    runtime_.reset();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world_->Step(kDt);
  }
  void Run(double seconds) { Frames(static_cast<int>(seconds / kDt + 0.5)); }

  // Steps until both full-screen ads are ready (they load once the network has initialised).
  void UntilAdsReady() {
    for (int i = 0; i < 600; ++i) {
      const auto s = runtime_->ads().State();
      if (s["rewarded"] == "ready" && s["interstitial"] == "ready") return;
      world_->Step(kDt);
    }
    FAIL() << "the ads never became ready";
  }

  // Recorded calls of one package (and one call kind, "event" by default) since the last take.
  static std::vector<nlohmann::json> Take(const std::string& package, const std::string& call = "event") {
    std::vector<nlohmann::json> out;
    for (auto& e : TakeServiceEventList())
      if (e["package"] == package && e["call"] == call) out.push_back(std::move(e));
    return out;
  }

  // "name/result" of each ad report, for compact comparisons.
  static std::vector<std::string> AdReports(const std::vector<nlohmann::json>& events) {
    std::vector<std::string> out;
    for (const auto& e : events)
      if (e["params"].contains("ad_type"))
        out.push_back(e["name"].get<std::string>() + "/" + e["params"]["ad_type"].get<std::string>() + "/" +
                      e["params"]["result"].get<std::string>());
    return out;
  }

  std::filesystem::path dir_;
  std::shared_ptr<engine::MemoryPrefs> prefs_;
  std::shared_ptr<engine::ManualClock> clock_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<ServicesRuntime> runtime_;
};
