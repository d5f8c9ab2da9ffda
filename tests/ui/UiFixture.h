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

// A world destroyed without a quit leaves the scene managers' instances pointing at it; every test
// starts and ends with none.
inline void ClearSceneManagers() {
  UIManager::instance = nullptr;
  GameManager::instance = nullptr;
  CollectionManager::instance = nullptr;
  GridHelper::instance = nullptr;
}

class UiWorld : public ::testing::Test {
 protected:
  UiWorld() { ClearSceneManagers(); }
  ~UiWorld() override { ClearSceneManagers(); }
  engine::World world;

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
