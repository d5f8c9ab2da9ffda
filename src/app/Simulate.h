#pragma once
// cellkeep simulate: bots play the real game headless and a report tells how long the level takes
// and where the economy stalls.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/SimGame.h"

struct SimulateOptions {
  std::string levelPath;                // empty: the game's own level
  std::vector<std::string> strategies;  // empty: all of them
  std::string until = "win";            // "win" or game seconds
  uint64_t seed = 1;
  int runs = 1;                         // seeds seed, seed + 1, ...
  std::filesystem::path out = "simulation";
  double offlineSeconds = 300;          // the offline check: how long the board stays closed
  double offlineAfter = 60;             // ... after how many seconds of play
  bool trace = false;                   // every gesture on standard error
};

// Without a win a run gives up after this much game time.
constexpr double kWinCapSeconds = 3600;
// The bot looks at the board this often, and makes at most this many gestures per look.
constexpr double kThinkEverySeconds = 0.5;
constexpr int kGesturesPerLook = 4;

struct SimRun {
  std::string strategy;
  uint64_t seed = 0;
  double until = 0;  // the game time the run was allowed
  bool untilWin = false;
  std::optional<double> timeToWin;
  std::vector<SimEvent> events;
  std::vector<SimSample> samples;
  SimTotals totals;
  SimSample last;      // the board at the end
  double gameSeconds = 0;
  int64_t frames = 0;
  double wallSeconds = 0;  // not part of the deterministic record
};

// What the board holds at one moment of the offline check.
struct SimSnapshot {
  double time = 0;
  int coins = 0, gems = 0;
  int64_t coinsCounting = 0;     // earned, still flying into the counter
  int pileCoins = 0, pileGems = 0;  // lying on the board
  int knights = 0, knightCost = 0, homeUpgradeCost = 0;
  int homeYield = 0;  // coins per home cycle
  std::vector<SimTargetState> targets;
};

struct OfflineCheck {
  std::string strategy;
  uint64_t seed = 0;
  double after = 0, seconds = 0;
  SimSnapshot before, handsOff, played, offline;
  std::optional<double> handsOffWin;     // when the untouched board won by itself
  std::vector<SimView::Knight> knights;  // at the moment of closing
  std::vector<SimView::Target> targets;  // at the moment of closing
  std::vector<std::string> findings;     // the differences, explained by the rules
};

// Plays the bot in `game` until the game time `until` (or the win panel when `stopAtWin`).
void BotPlay(SimGame& game, Strategy& strategy, double until, bool stopAtWin,
             const std::function<void(double)>& tick = {});
SimRun PlayRun(const std::string& levelPath, const std::string& strategy, uint64_t seed, const std::string& until,
               const std::function<void(double)>& tick = {});
OfflineCheck CheckOffline(const std::string& levelPath, const std::string& strategy, uint64_t seed, double after,
                          double seconds);

nlohmann::json SummaryJson(const std::string& levelPath, const std::vector<SimRun>& runs, const OfflineCheck* offline);
std::string TimelineCsv(const std::vector<SimRun>& runs);
// The report page: SVG charts drawn in the page itself, nothing fetched.
std::string ReportHtml(const std::string& levelPath, const std::vector<SimRun>& runs, const OfflineCheck* offline);
// One chart on its own (the README's picture): coins and income of one run with its events.
std::string CoinsChartSvg(const SimRun& run, int width, int height);

int RunSimulate(const SimulateOptions& options);
