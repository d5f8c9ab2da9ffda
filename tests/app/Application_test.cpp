// Each launch draws new random numbers unless a seed is given.
#include "app/Application.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <vector>

namespace {

std::vector<uint64_t> FirstDrawsOfTwoLaunches(AppOptions o) {
  std::random_device rd;
  o.dataDir = std::filesystem::temp_directory_path() / ("cellkeep-app-" + std::to_string(rd()));
  std::vector<uint64_t> draws;
  {
    Application app(o);
    for (int i = 0; i < 2; ++i) {
      app.Launch(0);
      draws.push_back(app.world().random().Next());
      app.Quit();
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(o.dataDir, ec);
  return draws;
}

}  // namespace

TEST(Application, EachLaunchDrawsNewNumbersUnlessASeedIsGiven) {
  setenv("CELLKEEP_QUIET", "1", 1);
  AppOptions fixedSequence;  // the driver's default: new numbers per launch, the same in every run
  const auto a = FirstDrawsOfTwoLaunches(fixedSequence);
  EXPECT_NE(a[0], a[1]);
  EXPECT_EQ(FirstDrawsOfTwoLaunches(fixedSequence), a);

  AppOptions device;  // the window's: drawn from the device
  device.deviceSeed = true;
  const auto d1 = FirstDrawsOfTwoLaunches(device);
  const auto d2 = FirstDrawsOfTwoLaunches(device);
  EXPECT_NE(d1[0], d1[1]);
  EXPECT_NE(d1[0], d2[0]);

  AppOptions seeded;
  seeded.seed = 42;
  const auto s = FirstDrawsOfTwoLaunches(seeded);
  EXPECT_EQ(s[0], s[1]);
}
