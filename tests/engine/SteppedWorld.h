#pragma once
// A world stepped at a fixed 1/60 s, for tests that build a small scene of their own.
#include <gtest/gtest.h>

#include <functional>

#include "engine/World.h"

namespace enginetest {

constexpr float kDt = 1.0f / 60.0f;

class SteppedWorld : public ::testing::Test {
 protected:
  engine::World world;  // its managers go with it

  // Builds scene 0 with `build` and runs its first frame.
  void Launch(std::function<void(engine::World&)> build) {
    world.RegisterScene(0, std::move(build));
    world.Launch(0);
    world.Step(kDt);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kDt);
  }
  // Steps until `seconds` of game time have passed since now.
  void Run(double seconds) {
    const double until = world.time() + seconds - 1e-9;
    while (world.time() < until) world.Step(kDt);
  }
};

}  // namespace enginetest
