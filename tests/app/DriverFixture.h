#pragma once
// A driver on a fresh data folder, fed command objects the way a script would feed lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>

#include "app/Driver.h"

class DriverFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("CELLKEEP_QUIET", "1", 1);
    std::random_device rd;
    dataDir_ = std::filesystem::temp_directory_path() / ("cellkeep-driver-" + std::to_string(rd()));
    std::filesystem::create_directories(dataDir_);
  }
  void TearDown() override {
    driver_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }

  Driver& driver(const std::string& levelPath = "") {
    if (!driver_) {
      AppOptions o;
      o.dataDir = dataDir_;
      o.levelPath = levelPath;
      if (screenPixels_.x > 0) SetScreenPixels(o, screenPixels_);
      driver_ = std::make_unique<Driver>(o);
    }
    return *driver_;
  }

  nlohmann::json Send(const nlohmann::json& cmd) { return driver().Handle(cmd.dump()); }
  nlohmann::json SendOk(const nlohmann::json& cmd) {
    nlohmann::json a = Send(cmd);
    EXPECT_TRUE(a.value("ok", false)) << cmd.dump() << " -> " << a.dump();
    return a;
  }
  nlohmann::json State() { return SendOk({{"cmd", "state"}}); }
  void Frames(int n) { SendOk({{"cmd", "frames"}, {"n", n}}); }
  void Run(double seconds) { SendOk({{"cmd", "run"}, {"seconds", seconds}}); }
  // Launches straight into the game scene and waits for the board to be loaded.
  void LaunchGame() {
    SendOk({{"cmd", "launch"}, {"scene", 1}});
    Frames(3);
  }
  void Restart() {
    SendOk({{"cmd", "quit"}});
    LaunchGame();
  }

  std::filesystem::path dataDir_;
  glm::ivec2 screenPixels_{0};  // the driver's --size (0: its default)
  std::unique_ptr<Driver> driver_;
};
