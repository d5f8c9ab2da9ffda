#pragma once
// One game played by a bot: the real game (same scenes, components and store) on a temporary
// data folder, fed the driver's input (the pointer pressed at screen points, controls clicked by
// name) and watched every frame for the moments a designer asks about.
// One running game at a time per process: the game's managers are process-wide, and so is the
// wallet's earnings listener that the record hangs on.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "app/Application.h"
#include "app/SimStrategy.h"
#include "engine/Object.h"

namespace engine {
class Button;
}

// Where the coins and gems came from.
enum class EarnSource { Eggs, Crystals, Home, Mills, Chest };
constexpr int kEarnSources = 5;
const char* EarnSourceName(EarnSource s);

struct SimEvent {
  double time = 0;
  std::string kind;  // "merge", "egg", "crystal", "mill", "dragon", "win", "chest", "panel"
  int cell = -1;     // egg / crystal cell, mill index for "mill", power for "merge"
  int amount = 0;    // coins of an egg, gems of a crystal
};

struct SimSample {
  double time = 0;
  int coins = 0, gems = 0, knights = 0, highestPower = 0, targetsLeft = 0;
  double incomePerMinute = 0;  // coins earned in the minute before
  bool nothingAffordable = false;
};

struct SimTotals {
  int64_t coins[kEarnSources] = {};
  int64_t gems[kEarnSources] = {};
  int64_t spentKnights = 0, spentHome = 0, spentMills = 0, spentGems = 0;
  int knightsBought = 0, homeUpgrades = 0, millUpgrades = 0, automations = 0;
};

// What one target looked like, for the offline check.
struct SimTargetState {
  std::string kind;
  int cell = -1;
  float health = 0;  // remaining (0 or less: beaten)
  bool standing = true;
};

class SimGame {
 public:
  // `dataDir` empty: a fresh temporary folder, removed again at the end.
  explicit SimGame(AppOptions options);
  ~SimGame();
  SimGame(const SimGame&) = delete;
  SimGame& operator=(const SimGame&) = delete;

  void Launch();  // straight into the game scene, board loaded
  void Quit();
  void AdvanceClock(double seconds);  // the device clock, as a phone left alone
  bool running() const;
  Application& app() { return *app_; }

  double time() const;
  int64_t frames() const { return frames_; }
  void Step();                // one frame with the hands' input
  void Run(double seconds);  // frames with no gesture until that much more game time has passed

  // ---- the hands: the driver's gestures ----
  bool Click(const std::string& name);
  bool Tap(glm::vec3 world);
  bool Drag(int fromCell, int toCell, int towardCell = -1);
  bool Perform(const SimAction& a);  // true when the game took it

  // ---- the eyes ----
  SimView Look();
  std::vector<SimTargetState> Targets();

  // ---- the record ----
  const std::vector<SimEvent>& events() const { return events_; }
  const std::vector<SimSample>& samples() const { return samples_; }
  const SimTotals& totals() const { return totals_; }
  std::optional<double> EventTime(const std::string& kind) const;
  void SetSampleEvery(double seconds) { sampleEvery_ = seconds; }
  bool won() const { return winTime_.has_value(); }
  std::optional<double> winTime() const { return winTime_; }
  bool winPanel() const { return panelTime_.has_value(); }
  int Coins() const;
  int Gems() const;
  int64_t PendingCoins() const;  // earned, still being counted in
  int64_t PendingGems() const;

 private:
  void Watch();          // after every frame: events, samples
  void WatchTargets(double now);
  void Sample();
  bool NothingAffordable();
  glm::vec2 ScreenOf(glm::vec3 world) const;
  engine::Button* Control(const std::string& name);
  void Press(glm::vec2 at);
  void MovePointer(glm::vec2 at, int frames);
  void Release(glm::vec2 at);
  void OnEarned(const char* source, int32_t coins, int32_t gems);

  AppOptions options_;
  std::filesystem::path tempDir_;
  std::unique_ptr<Application> app_;
  glm::vec2 pointer_{0.0f};
  bool held_ = false;
  std::optional<bool> pendingDown_;
  int64_t frames_ = 0;
  double timeBase_ = 0;  // game time of earlier launches

  std::vector<SimEvent> events_;
  std::vector<SimSample> samples_;
  SimTotals totals_;
  double sampleEvery_ = 1.0;
  double nextSample_ = 0;
  std::deque<std::pair<double, int>> recentIncome_;  // (time, coins) of the last minute
  int64_t recentIncomeSum_ = 0;
  // watched state
  std::map<const void*, int> eggsAlive_;  // egg -> cell
  std::map<const void*, int> crystals_;   // crystal -> cell
  std::map<int, int> crystalGems_;        // cell -> gems dropped there (from the pile)
  int millsUnlocked_ = 0;
  bool dragonDead_ = false;
  std::optional<double> winTime_, panelTime_;
  std::map<std::string, engine::Ref<engine::Button>> controls_;
  std::vector<std::pair<glm::vec3, double>> unreachable_;  // piles a tap could not reach, until when
};
