#pragma once
// The program's commands; main only parses the command line.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/Application.h"

struct PlayOptions {
  AppOptions app;
  std::string screenshot;        // save a PNG and exit when set
  double screenshotAfter = 3.0;  // game seconds
  std::vector<int> windowSize;   // width, height
};

int RunDriver(const AppOptions& options);
int RunFormat(const std::string& value, std::optional<int> round);
int RunReminders(const std::filesystem::path& dataDir);
int RunPlay(const PlayOptions& options);
