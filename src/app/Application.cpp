#include "app/Application.h"

#include <random>

#include "app/GameScene.h"
#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "engine/Threads.h"
#include "platform/AudioRecorder.h"
#include "platform/LargePages.h"
#include "services/ServiceEvents.h"
#include "services/ServicesRuntime.h"

#ifndef CELLKEEP_ASSET_DIR
#define CELLKEEP_ASSET_DIR "assets"
#endif

namespace {
// A store closing: everything is committed by then; what is left (the log emptied into the file,
// the backup, the file closed) waits for the disk, and nothing but the next opening of the data
// folder needs it done. One at a time.
engine::AsideThread& Closing() {
  static engine::AsideThread c;
  return c;
}
}  // namespace

std::string DefaultLevelPath() { return std::string(CELLKEEP_ASSET_DIR) + "/levels/level1.json"; }

Application::Application(AppOptions options) : options_(std::move(options)) {
  if (options_.levelPath.empty()) options_.levelPath = DefaultLevelPath();
  if (options_.dataDir.empty()) options_.dataDir = engine::DefaultDataDir();
  level_ = LoadLevelFile(options_.levelPath);
  if (options_.deviceSeed) {
    std::random_device device;
    launchSeed_ = (uint64_t{device()} << 32) | device();
  }
  manual_ = std::make_shared<engine::ManualClock>();
  if (options_.systemClock) clock_ = std::make_shared<engine::SystemClock>();
  else clock_ = manual_;
  if (!options_.audio)
    options_.audio = std::make_shared<platform::AudioRecorder>(
        [](const std::string& package, const std::string& call, const std::string& name,
           const nlohmann::ordered_json& params) { RecordServiceEvent(package, call, name, params); });
}

Application::~Application() {
  if (running()) Quit();
  CloseStore();
  Closing().Wait();
}

void Application::OpenStore() {
  if (store_) return;
  Closing().Wait();  // the last run's store is closed first
  std::filesystem::create_directories(options_.dataDir);
  store_ = std::make_shared<engine::PrefsStore>(options_.dataDir, [this](const std::string& line) {
    if (world_) world_->log().Log(line);
    else pendingLog_.push_back(line);
  });
}

void Application::CloseStore() {
  if (store_) Closing().Hand([s = std::move(store_)]() mutable { s.reset(); });
}

engine::Prefs& Application::prefs() {
  OpenStore();
  return *store_;
}

void Application::Launch(int scene) {
  if (running()) return;
  OpenStore();
  engine::WorldOptions wo;
  wo.screen = options_.screen;
  // Eggs draw their look on every start: without a given seed each launch must draw anew.
  wo.seed = options_.seed ? *options_.seed : launchSeed_++;
  world_ = std::make_unique<engine::World>(wo);
  world_->setPrefs(store_);
  world_->setClock(clock_);
  world_->audio().setOutput(options_.audio);
  ServicesConfig services;
  services.dataDir = options_.dataDir;
  services_ = std::make_unique<ServicesRuntime>(*world_, services);
  RegisterScenes(*world_, level_, options_);
  world_->Launch(scene);
  heapGathered_ = false;
}

void Application::Step(float dt) {
  if (!running()) return;
  world_->Step(dt);
  // The board is built in the launch's first frame: its memory goes into large pages once, now.
  if (!heapGathered_) {
    heapGathered_ = true;
    platform::GatherHeapIntoLargePages();
  }
  if (world_->quitRequested()) Quit();
}

void Application::Quit() {
  if (!running()) return;
  world_->Quit();
  for (auto& line : world_->log().TakeLines()) pendingLog_.push_back(std::move(line));
  world_.reset();
  services_.reset();
  CloseStore();  // a restart opens the data folder afresh, as a new process would
}

std::vector<std::string> Application::TakeLog() {
  std::vector<std::string> out = std::move(pendingLog_);
  pendingLog_.clear();
  if (world_)
    for (auto& line : world_->log().TakeLines()) out.push_back(std::move(line));
  return out;
}
