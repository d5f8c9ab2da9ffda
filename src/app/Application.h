#pragma once
// One run of the game: the world, its store, its clock and the scenes, for the window and the driver alike.
// A quit ends the run; the next Launch is a restart on the same data folder, as a new process would be.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/LevelFile.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Prefs.h"
#include "engine/World.h"

class ServicesRuntime;

struct AppOptions {
  std::filesystem::path dataDir;  // empty: the per-user default
  std::string levelPath;          // empty: the game's own level
  // Given: every launch draws from it. Absent: each launch draws new numbers, from the device's
  // entropy when deviceSeed (the window) or else from a fixed sequence (driver runs repeat).
  std::optional<uint64_t> seed;
  bool deviceSeed = false;
  float dt = 1.0f / 60.0f;
  glm::ivec2 screen{540, 960};       // the canvas, in canvas units
  glm::ivec2 pixels{0};              // the screen in pixels the canvas is fitted to (0: the canvas itself)
  bool systemClock = false;  // the window plays on the machine's clock; the driver sets its own
  // What the game's sounds go to: the window's mixer; none: the recorder behind the driver's "events".
  std::shared_ptr<engine::AudioOutput> audio;
};

std::string DefaultLevelPath();

class Application {
 public:
  explicit Application(AppOptions options);  // loads the level file; throws LevelError when it is refused
  ~Application();

  void Launch(int scene);
  // Quit handlers run, the store is committed; it closes (checkpoint, backup) on a thread of its
  // own, which the next opening of the data folder and this object's end wait for.
  void Quit();
  bool running() const { return world_ != nullptr; }

  engine::World& world() { return *world_; }
  const LevelFile& level() const { return level_; }
  const AppOptions& options() const { return options_; }
  engine::ManualClock& manualClock() { return *manual_; }  // the driver's clock (also in window runs, unused)

  // The store of the data folder, also between runs (a save-editing tool plants keys then).
  engine::Prefs& prefs();
  // Log lines of this and of ended runs not yet taken.
  std::vector<std::string> TakeLog();

  // One frame with the given input (the backend writes the input, then the world steps).
  void Step(float dt);

 private:
  void OpenStore();
  void CloseStore();

  AppOptions options_;
  LevelFile level_;
  std::shared_ptr<engine::ManualClock> manual_;
  std::shared_ptr<engine::Clock> clock_;
  std::shared_ptr<engine::Prefs> store_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<ServicesRuntime> services_;  // the outside packages of this run
  std::vector<std::string> pendingLog_;
  uint64_t launchSeed_ = 1;  // the seed of the next launch without a given seed
  bool heapGathered_ = false;  // the launched board's memory went into large pages
};
