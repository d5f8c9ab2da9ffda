#pragma once
// The debug log: lines the game writes (kept for tests to read) and echoed to stderr
// through spdlog at info level. CELLKEEP_QUIET=1 silences the echo.
#include <string>
#include <vector>

namespace engine {

class DebugLog {
 public:
  DebugLog();
  void Log(std::string line);
  void Warning(std::string line);
  void Error(std::string line);
  std::vector<std::string> TakeLines();  // lines since the last take
  const std::vector<std::string>& lines() const { return lines_; }
  bool Contains(const std::string& fragment) const;  // any kept line has it

 private:
  void Keep(std::string line, int level);
  std::vector<std::string> lines_;
  bool quiet_ = false;
};

}  // namespace engine
