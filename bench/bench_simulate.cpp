// The balance simulator's pace: an hour of game time on the default level played by each bot, as
// game seconds per wall second ("x_real_time"; the goal is 10,000 and more), and one whole
// `--until win` round of the five bots.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/Simulate.h"

namespace {

void BM_SimulateHour(benchmark::State& state, const char* strategy) {
  setenv("CELLKEEP_QUIET", "1", 1);
  double game = 0;
  for (auto _ : state) {
    const SimRun r = PlayRun(DefaultLevelPath(), strategy, 1, "3600");
    game += r.gameSeconds;
    benchmark::DoNotOptimize(r.frames);
  }
  state.counters["x_real_time"] = benchmark::Counter(game, benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_SimulateHour, idle, "idle")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SimulateHour, greedy, "greedy")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SimulateHour, merge_first, "merge-first")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SimulateHour, mills_first, "mills-first")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SimulateHour, upgrades_first, "upgrades-first")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SimulateToTheWin(benchmark::State& state) {
  setenv("CELLKEEP_QUIET", "1", 1);
  double game = 0;
  for (auto _ : state) {
    for (const auto& name : StrategyNames()) {
      const SimRun r = PlayRun(DefaultLevelPath(), name, 1, "win");
      game += r.gameSeconds;
    }
  }
  state.counters["x_real_time"] = benchmark::Counter(game, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimulateToTheWin)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
