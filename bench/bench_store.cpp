// The preferences store's cost on the main thread: the end-of-frame commit against a bare SQLite
// transaction of the same writes, and the worst frame over a minute of the game's write pattern.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <random>
#include <thread>

#include "engine/PrefsStore.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct BenchDir {
  fs::path path;
  BenchDir() {
    std::random_device rd;
    path = fs::temp_directory_path() / ("cellkeep-bench-" + std::to_string(rd()));
    fs::create_directories(path);
  }
  ~BenchDir() { fs::remove_all(path); }
};

// Two alternating sets of ~120-byte records, so every write changes the stored value.
std::vector<std::vector<std::string>> Records(int n) {
  std::vector<std::vector<std::string>> sets(2);
  for (int s = 0; s < 2; ++s)
    for (int i = 0; i < n; ++i)
      sets[s].push_back("{\"GridType\":" + std::to_string(s + 1) + ",\"GridItem\":2,\"Direction\":{\"x\":0.0,"
                        "\"y\":0.0,\"z\":0.0},\"HeroPower\":" + std::to_string(i) +
                        ",\"EnemyType\":0,\"EnemyPower\":2,\"EnemyHelth\":12.5}");
  return sets;
}

std::vector<std::string> Keys(int n) {
  std::vector<std::string> keys;
  for (int i = 0; i < n; ++i) keys.push_back("Level_1_" + std::to_string(i));
  return keys;
}

// The store without its thread: EndFrame commits on the caller, on a clock 20 ms apart per frame.
void BM_StoreFrameCommit(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  BenchDir dir;
  auto now = std::make_shared<Clock::time_point>(Clock::now());
  engine::PrefsStoreOptions o;
  o.backgroundWriter = false;
  o.now = [now] { return *now; };
  engine::PrefsStore store(dir.path, {}, o);
  auto keys = Keys(n);
  auto sets = Records(n);
  int frame = 0;
  for (auto _ : state) {
    const auto& values = sets[frame++ & 1];
    for (int i = 0; i < n; ++i) store.SetString(keys[i], values[i]);
    *now += 20ms;
    store.EndFrame();
    if (frame % 20 == 0) {
      state.PauseTiming();
      store.Flush();
      state.ResumeTiming();
    }
  }
  if (store.stats().commits < static_cast<uint64_t>(frame)) state.SkipWithError("a frame did not commit");
}
BENCHMARK(BM_StoreFrameCommit)->Arg(40)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The same writes as one bare transaction with the store's settings.
void BM_RawSqliteTransaction(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  BenchDir dir;
  sqlite3* db = nullptr;
  sqlite3_open((dir.path / "raw.db").c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;"
               "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID", nullptr, nullptr, nullptr);
  sqlite3_stmt* put = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)", -1, &put, nullptr);
  auto keys = Keys(n);
  auto sets = Records(n);
  int frame = 0;
  for (auto _ : state) {
    const auto& values = sets[frame++ & 1];
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (int i = 0; i < n; ++i) {
      sqlite3_bind_text(put, 1, keys[i].data(), static_cast<int>(keys[i].size()), SQLITE_STATIC);
      sqlite3_bind_text(put, 2, values[i].data(), static_cast<int>(values[i].size()), SQLITE_STATIC);
      sqlite3_step(put);
      sqlite3_reset(put);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (frame % 20 == 0) {
      state.PauseTiming();
      sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
      state.ResumeTiming();
    }
  }
  sqlite3_finalize(put);
  sqlite3_close(db);
}
BENCHMARK(BM_RawSqliteTransaction)->Arg(40)->Arg(2000)->Unit(benchmark::kMicrosecond);

// One minute of play at 60 frames a second, run as fast as possible: 60 cells each rewrite their
// record every 2 s (spread over the frames), the wallet writes a few ints a second and reads every
// frame. Reports the worst and the mean time a frame spends in the store (calls plus EndFrame).
// Arg 1: the real store with its writer thread (16 ms rule on real time).
// Arg 2: the same, frames 1 ms apart, so the writer commits every ~16 frames alongside them.
// Arg 0: no thread, a clock moving 1/60 s per frame, so every frame commits on the main thread.
void BM_StoreMinuteOfPlay(benchmark::State& state) {
  const bool threaded = state.range(0) >= 1;
  const bool paced = state.range(0) == 2;
  constexpr int kCells = 60, kFrames = 60 * 60;
  auto keys = Keys(kCells);
  auto sets = Records(kCells);
  double worst = 0, total = 0;
  for (auto _ : state) {
    BenchDir dir;
    auto now = std::make_shared<Clock::time_point>(Clock::now());
    engine::PrefsStoreOptions o;
    o.backgroundWriter = threaded;
    o.now = [now] { return *now; };
    engine::PrefsStore store(dir.path, {}, o);
    for (int f = 0; f < kFrames; ++f) {
      auto t0 = Clock::now();
      for (int c = 0; c < kCells; ++c)
        if ((f + c * 2) % 120 == 0) store.SetString(keys[c], sets[(f / 120) & 1][c]);
      if (f % 20 == 0) store.SetInt("m_Coins", 200 + f);
      if (f % 60 == 0) store.SetInt("m_Gems", 10 + f / 60);
      benchmark::DoNotOptimize(store.GetInt("m_Coins"));
      benchmark::DoNotOptimize(store.GetString(keys[f % kCells]));
      store.EndFrame();
      double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
      worst = std::max(worst, us);
      total += us;
      *now += std::chrono::microseconds(16667);
      if (paced) std::this_thread::sleep_for(1ms);
    }
    store.Flush();
  }
  state.counters["worst_frame_us"] = worst;
  state.counters["mean_frame_us"] = total / (kFrames * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StoreMinuteOfPlay)->Arg(1)->Arg(0)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreMinuteOfPlay)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
