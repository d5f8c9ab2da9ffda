/*
 * Stores the lines the game logs and, unless silenced, echoes them to stderr; the level goes only
 * to the echo, not into the stored text.
 */
#include "engine/Log.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

namespace engine {

namespace {
// Built on the first echo and shared by all logs; the pattern prints the bare text, without time
// or level.
std::shared_ptr<spdlog::logger> Echo() {
  static std::shared_ptr<spdlog::logger> logger = [] {
    auto l = std::make_shared<spdlog::logger>("cellkeep", std::make_shared<spdlog::sinks::stderr_sink_mt>());
    l->set_pattern("%v");
    l->set_level(spdlog::level::info);
    return l;
  }();
  return logger;
}
}  // namespace

DebugLog::DebugLog() {
  const char* q = std::getenv("CELLKEEP_QUIET");
  quiet_ = q && std::strcmp(q, "1") == 0;
}

void DebugLog::Keep(std::string line, int level) {
  // The echo comes first, because the move below gives the text away.
  if (!quiet_) Echo()->log(static_cast<spdlog::level::level_enum>(level), line);
  lines_.push_back(std::move(line));
}

void DebugLog::Log(std::string line) { Keep(std::move(line), spdlog::level::info); }
void DebugLog::Warning(std::string line) { Keep(std::move(line), spdlog::level::warn); }
void DebugLog::Error(std::string line) { Keep(std::move(line), spdlog::level::err); }

std::vector<std::string> DebugLog::TakeLines() {
  std::vector<std::string> out;
  // Swapping leaves lines_ empty, so Contains sees only lines kept since the last take.
  out.swap(lines_);
  return out;
}

bool DebugLog::Contains(const std::string& fragment) const {
  for (auto& l : lines_)
    if (l.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace engine
