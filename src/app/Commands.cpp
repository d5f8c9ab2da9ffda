/*
 * Runs the driver, format and reminders commands and gives each an exit code: 2 with a line on
 * stderr for a refused level or a bad argument, otherwise what the command itself returns.
 */
#include "app/Commands.h"

#include <charconv>
#include <iostream>

#include "app/Driver.h"
#include "engine/FloatText.h"
#include "engine/PrefsStore.h"
#include "services/LocalNotificationService.h"
#include "ui/NiceCurrency.h"

int RunDriver(const AppOptions& options) {
  std::ios::sync_with_stdio(false);
  try {
    Driver driver(options);
    return driver.Run(std::cin, std::cout);
  } catch (const LevelError& e) {
    std::cerr << "cellkeep: level refused: " << e.what() << '\n';
    return 2;
  }
}

int RunFormat(const std::string& value, std::optional<int> round) {
  double v = 0;
  const char* end = value.data() + value.size();
  auto [ptr, ec] = engine::ParseNumber(value.data(), end, v);
  // The parse must reach the end of the text, so "12x" is refused instead of being shown as 12.
  if (ec != std::errc() || ptr != end) {
    std::cerr << "cellkeep format: \"" << value << "\" is not a number\n";
    return 2;
  }
  try {
    std::cout << FormatShortLabel(v, round) << '\n';
  } catch (const std::out_of_range&) {
    std::cerr << "cellkeep format: ROUND must lie between 0 and 15\n";
    return 2;
  }
  return 0;
}

int RunReminders(const std::filesystem::path& dataDir) {
  const auto dir = dataDir.empty() ? engine::DefaultDataDir() : dataDir;
  for (const auto& line : ListPendingReminders(dir)) std::cout << line << '\n';
  return 0;
}
