// Level load of a generated 10,000-cell board with every record in the store, against the bare minimum:
// the same 10,000 store queries and a from_chars parse of each record's numbers.
#include <benchmark/benchmark.h>

#include <charconv>
#include <memory>
#include <string>

#include "board/BoardPrefabs.h"
#include "board/Cell.h"
#include "board/CellDataFile.h"
#include "board/GridHelper.h"
#include "engine/Prefs.h"
#include "engine/World.h"

namespace {

constexpr int kSide = 100;  // 100 × 100 cells

LevelFile BigLevel() {
  LevelFile level;
  level.gateCell = 1;  // a free cell: no gate monster
  for (int r = 0; r < kSide; ++r)
    for (int c = 0; c < kSide; ++c) {
      LevelCell cell;
      cell.index = r * kSide + c;
      cell.position = {static_cast<float>(c), 0.0f, static_cast<float>(r)};
      if (c > 0) cell.neighbours.push_back(cell.index - 1);
      if (c + 1 < kSide) cell.neighbours.push_back(cell.index + 1);
      if (r > 0) cell.neighbours.push_back(cell.index - kSide);
      if (r + 1 < kSide) cell.neighbours.push_back(cell.index + kSide);
      cell.record.GridType = 1;
      level.cells.push_back(cell);
    }
  return level;
}

// Free cells with every member used, so each record is a full line.
void FillStore(engine::Prefs& prefs, int cells) {
  for (int k = 0; k < cells; ++k) {
    CellDataFile r;
    r.GridType = CELL_GRID_TYPE::ACTIVE;
    r.Direction = {0.5f * k, -1.25f, 3.0f};
    r.HeroPower = k % 7;
    r.EnemyType = k % 3;
    r.EnemyPower = 1 + k % 3;
    r.EnemyHelth = 0.1f * static_cast<float>(k);
    prefs.SetString(Cell::KeyFor(k), ToJson(r));
  }
}

struct Board {
  engine::World world;
  std::shared_ptr<engine::MemoryPrefs> prefs = std::make_shared<engine::MemoryPrefs>();
  LevelFile level = BigLevel();
  Board() {
    world.setPrefs(prefs);
    FillStore(*prefs, kSide * kSide);
    world.RegisterScene(1, [this](engine::World& w) { BuildBoard(w, level); });
    world.Launch(1);
  }
};

void BM_LevelLoadCells(benchmark::State& state) {
  Board b;
  GridHelper* g = GridHelper::instance;
  for (auto _ : state) {
    g->m_AvilabelCell.clear();
    g->LoadCells();
    benchmark::DoNotOptimize(g->m_AvilabelCell.data());
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_LevelLoadCells)->Unit(benchmark::kMillisecond);

// The floor: query each key and read the record's nine numbers with from_chars.
void BM_RawQueryAndFromChars(benchmark::State& state) {
  auto prefs = std::make_shared<engine::MemoryPrefs>();
  FillStore(*prefs, kSide * kSide);
  for (auto _ : state) {
    double sum = 0;
    for (int k = 0; k < kSide * kSide; ++k) {
      const std::string s = prefs->GetString("Level_1_" + std::to_string(k));
      const char* p = s.data();
      const char* end = p + s.size();
      while (p < end) {
        if (*p == ':' && p + 1 < end && *(p + 1) != '{') {
          double v;
          auto r = std::from_chars(p + 1, end, v);
          sum += v;
          p = r.ptr;
        } else {
          ++p;
        }
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_RawQueryAndFromChars)->Unit(benchmark::kMillisecond);

// For scale: the codec alone over the same texts.
void BM_ParseOnly(benchmark::State& state) {
  std::vector<std::string> texts;
  auto prefs = std::make_shared<engine::MemoryPrefs>();
  FillStore(*prefs, kSide * kSide);
  for (int k = 0; k < kSide * kSide; ++k) texts.push_back(prefs->GetString(Cell::KeyFor(k)));
  for (auto _ : state) {
    int n = 0;
    for (const std::string& t : texts) n += ParseCellData(t).has_value();
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

// The whole launch: building the 10,000-cell scene, then the first frame that runs the load.
void BM_LaunchAndFirstFrame(benchmark::State& state) {
  auto prefs = std::make_shared<engine::MemoryPrefs>();
  FillStore(*prefs, kSide * kSide);
  LevelFile level = BigLevel();
  for (auto _ : state) {
    engine::World world;
    world.setPrefs(prefs);
    world.RegisterScene(1, [&](engine::World& w) { BuildBoard(w, level); });
    world.Launch(1);
    world.Step(1.0f / 60.0f);
    benchmark::DoNotOptimize(GridHelper::instance);
  }
}
BENCHMARK(BM_LaunchAndFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
