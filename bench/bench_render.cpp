// Frame time of the full game scene on the default level in a 540 x 960 window, knights at work on
// half the free cells, with the CPU time of the game logic beside it. Meant for software OpenGL: run it under a virtual X server, e.g.
//   xvfb-run -a -s "-screen 0 540x960x24" build/bench_render
// LP_NUM_THREADS=2 is set unless the environment says otherwise. Counters are milliseconds per frame:
// "median"/"p95" of whole frames (logic, drawing, waiting for the rasteriser, swap), "logic" the
// median CPU time of World::Step alone, "draw" the median of drawing until the rasteriser is done,
// "work" the mean CPU time of the whole process per frame (all threads, the rasteriser's too).
// CELLKEEP_RENDER_SHOT=file.png writes the frame after the warm-up (the same game time in every run),
// to compare the picture of two builds.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <vector>

#include "BenchDir.h"
#include "app/Application.h"
#include "app/GameScene.h"
#include "board/Cell.h"
#include "board/CellDataFile.h"
#include "units/Hero.h"
#include "engine/World.h"
#include "platform/PngWriter.h"
#include "platform/Renderer.h"
#include "platform/Window.h"

#ifndef CELLKEEP_ASSET_DIR
#define CELLKEEP_ASSET_DIR "assets"
#endif

namespace {

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// CPU time of the whole process, the rasteriser's threads included: the frame's work, which a loaded
// machine does not inflate the way it inflates the wall time.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double WallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  const size_t k = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())));
  std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
  return v[k];
}

void BM_GameFrame(benchmark::State& state) {
  BenchDir dir("render");  // its own folder: two render benchmarks at once keep their stores
  const auto dataDir = dir.path();
  platform::WindowOptions wo;
  wo.vsync = false;
  std::unique_ptr<platform::Window> window;
  try {
    window = std::make_unique<platform::Window>(wo);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  platform::Renderer renderer(std::filesystem::path(CELLKEEP_ASSET_DIR) / "fonts", window->es());
  AppOptions o;
  o.dataDir = dataDir;
  Application app(o);
  // Knights at work on half the free cells, as in a game under way.
  app.Launch(kGameScene);
  for (int f = 0; f < 3; ++f) app.Step(1.0f / 60);
  std::vector<int> free;
  for (Cell* c : app.world().FindObjectsOfType<Cell>())
    if (c->Item() == CELL_ITEM::NONE && c->Tag() == CELL_GRID_TYPE::ACTIVE) free.push_back(c->Index);
  app.Quit();
  for (size_t k = 0; k < free.size(); k += 2) {
    CellDataFile knight;
    knight.GridType = CELL_GRID_TYPE::ACTIVE;
    knight.GridItem = CELL_ITEM::PLAYER;
    knight.HeroPower = 1 + static_cast<int>(k / 2) % 5;
    app.prefs().SetString("Level_1_" + std::to_string(free[k]), ToJson(knight));
  }
  app.Launch(kGameScene);
  const float dt = 1.0f / 60;
  const glm::ivec2 drawable = window->drawableSize();
  for (int f = 0; f < 120; ++f) {  // the board loaded, knights at work, text in the atlas
    app.Step(dt);
    renderer.Render(app.world(), drawable);
    if (f == 119)
      if (const char* shot = std::getenv("CELLKEEP_RENDER_SHOT"))
        platform::WritePng(shot, drawable.x, drawable.y, renderer.ReadPixels(drawable));
    window->Swap();
  }
  std::vector<double> frame, logic, draw;
  const double work0 = ProcessCpuMs();
  for (auto _ : state) {
    SDL_PumpEvents();
    const double t0 = WallMs();
    const double c0 = CpuMs();
    app.Step(dt);
    const double c1 = CpuMs();
    const double t1 = WallMs();
    renderer.Render(app.world(), drawable);
    glFinish();
    const double t2 = WallMs();
    window->Swap();
    const double t3 = WallMs();
    frame.push_back(t3 - t0);
    logic.push_back(c1 - c0);
    draw.push_back(t2 - t1);
  }
  state.counters["work"] = frame.empty() ? 0 : (ProcessCpuMs() - work0) / static_cast<double>(frame.size());
  state.counters["median"] = Percentile(frame, 0.5);
  state.counters["p95"] = Percentile(frame, 0.95);
  state.counters["logic"] = Percentile(logic, 0.5);
  state.counters["draw"] = Percentile(draw, 0.5);
  state.counters["shapes"] = static_cast<double>(renderer.stats().shapes);
  state.counters["culled"] = static_cast<double>(renderer.stats().culled);
  state.counters["knights"] = static_cast<double>(app.world().FindObjectsOfType<Hero>().size());
  state.counters["ui_quads"] = static_cast<double>(renderer.stats().uiVertices / 6);
  state.counters["ui_draws"] = static_cast<double>(renderer.stats().uiDraws);
  app.Quit();
  std::filesystem::remove_all(dataDir);
}

}  // namespace

BENCHMARK(BM_GameFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

int main(int argc, char** argv) {
  setenv("LP_NUM_THREADS", "2", 0);
  setenv("CELLKEEP_QUIET", "1", 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
