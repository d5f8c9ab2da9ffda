// Per-frame cost of the World loop for many components that override OnFrame.
// "per_component" is the frame time divided by the component count.
#include <benchmark/benchmark.h>

#include "engine/World.h"

namespace {

struct Spinner : engine::Component {
  float angle = 0;
  void OnFrame() override { angle += deltaTime(); }
};

void BM_FrameWithComponents(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::World world;
  // Spread over a shallow hierarchy, ten components' objects under each root.
  for (int i = 0; i < count; i += 10) {
    engine::GameObject* root = world.CreateObject("root");
    for (int k = 0; k < 10 && i + k < count; ++k)
      world.CreateObject("child", &root->transform())->AddComponent<Spinner>();
  }
  world.Step(1.0f / 60);  // start everything
  for (auto _ : state) world.Step(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * count);
  // Seconds per component per frame (shown with an SI prefix: "20n" is 20 ns).
  state.counters["per_component"] = benchmark::Counter(
      double(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_FrameWithComponents)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
