// The game scene under load: the cost of one frame (logic and store) on the default level with
// knights at work, and how many game seconds the headless driver runs per wall second, on the default
// level and on a generated 10,000-cell level.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "BenchDir.h"
#include "app/Driver.h"

using nlohmann::json;

namespace {

json Send(Driver& d, const json& cmd) { return d.Handle(cmd.dump()); }

// Launches the game, buys knights up to the limit and lets them walk to work.
void PrepareBusyBoard(Driver& d) {
  Send(d, {{"cmd", "prefs"}, {"set", {{"key", "m_Coins"}, {"int", 100'000'000}}}});
  Send(d, {{"cmd", "launch"}, {"scene", 1}});
  Send(d, {{"cmd", "frames"}, {"n", 3}});
  for (int i = 0; i < 12; ++i) {
    Send(d, {{"cmd", "click"}, {"button", "ZereriBuyBTN"}});
    Send(d, {{"cmd", "frames"}, {"n", 1}});
  }
  Send(d, {{"cmd", "run"}, {"seconds", 6}});
}

// A square board of side×side cells, every fifth cell an egg, a gate in the middle of the last row.
std::string WriteBigLevel(const std::filesystem::path& dir, int side) {
  json cells = json::array();
  const int gate = side * (side - 1) + side / 2;
  for (int r = 0; r < side; ++r)
    for (int c = 0; c < side; ++c) {
      const int i = r * side + c;
      json nb = json::array();
      if (r + 1 < side) nb.push_back(i + side);
      if (c + 1 < side) nb.push_back(i + 1);
      if (r > 0) nb.push_back(i - side);
      if (c > 0) nb.push_back(i - 1);
      std::string item = (i % 5 == 3) ? "ENEMY" : "NONE";
      if (i >= gate - 1 && i <= gate + 1) item = "GATE";
      cells.push_back({{"index", i},
                       {"position", {float(c), 0, float(r)}},
                       {"neighbours", nb},
                       {"record", {{"GridType", item == "NONE" ? "ACTIVE" : "OCCUPIED"}, {"GridItem", item}}}});
    }
  json level{{"level", 1},          {"environment", "GRASSLAND1"}, {"maxKnights", 12},
             {"knightCost", 100},   {"homeUpgradeCost", 200},       {"gateCell", gate},
             {"spawnPoint", {0, 0, -2}}, {"cells", cells},
             {"home", {{"position", {-3, 0, -2}}, {"indicatorAnchor", {-3, 2, -2}}}}};
  const auto path = dir / "big.json";
  std::ofstream(path) << level.dump();
  return path.string();
}

void BM_GameFrame(benchmark::State& state) {
  AppOptions o;
  BenchDir dir("frame");
  o.dataDir = dir.path();
  Driver d(o);
  PrepareBusyBoard(d);
  std::vector<double> us;
  const json step{{"cmd", "frames"}, {"n", 1}};
  const std::string line = step.dump();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    d.Handle(line);
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(us.begin(), us.end());
  state.counters["p50_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[us.size() * 99 / 100];
  state.counters["max_us"] = us.back();
  state.counters["p99_share_of_16.7ms_%"] = us[us.size() * 99 / 100] / 16'700.0 * 100.0;
}
BENCHMARK(BM_GameFrame)->Iterations(20'000)->Unit(benchmark::kMicrosecond);

void MeasureSpeed(benchmark::State& state, Driver& d, double seconds) {
  const std::string line = json{{"cmd", "run"}, {"seconds", seconds}}.dump();
  double game = 0, wall = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    d.Handle(line);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    game += seconds;
  }
  state.counters["game_s_per_wall_s"] = game / wall;
}

void BM_HeadlessSpeedDefaultLevel(benchmark::State& state) {
  AppOptions o;
  BenchDir dir("speed");
  o.dataDir = dir.path();
  Driver d(o);
  PrepareBusyBoard(d);
  MeasureSpeed(state, d, 60.0);
}
BENCHMARK(BM_HeadlessSpeedDefaultLevel)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_HeadlessSpeed10kCells(benchmark::State& state) {
  AppOptions o;
  BenchDir dir("speed10k");
  o.dataDir = dir.path();
  o.levelPath = WriteBigLevel(o.dataDir, 100);
  Driver d(o);
  PrepareBusyBoard(d);
  MeasureSpeed(state, d, 5.0);
}
BENCHMARK(BM_HeadlessSpeed10kCells)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
