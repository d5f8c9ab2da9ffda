#pragma once
// A world stepped at a fixed 1/60 s for the interface's tests.
#include <gtest/gtest.h>

#include <functional>

#include "board/GameManager.h"
#include "board/GridHelper.h"
#include "economy/CollectionManager.h"
#include "engine/World.h"
#include "ui/UIManager.h"

namespace uitest {

constexpr float kDt = 1.0f / 60.0f;

class UiWorld : public ::testing::Test {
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

}  // namespace uitest
