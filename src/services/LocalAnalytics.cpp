/*
 * Turns reported events into JSON lines and appends them to files, noting each with the
 * service-event recorder during the call itself. Analytics lines wait in a buffer until a flush,
 * the dispatch interval or destruction empties it; marketing lines skip the buffer. Marketing
 * start-up is a countdown driven by Tick, and callbacks wait in a list until it ends.
 */
#include "services/LocalAnalytics.h"

#include <fstream>

#include "services/ServiceEvents.h"

nlohmann::ordered_json ParamsToJson(const AnalyticsParams& params) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const auto& [key, value] : params.entries()) {
    if (const auto* s = std::get_if<std::string>(&value))
      out[key] = *s;
    else
      out[key] = std::get<int32_t>(value);
  }
  return out;
}

namespace {
void AppendLines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  // An empty path turns file output off; Flush and Tick still clear the buffer afterwards.
  if (lines.empty() || file.empty()) return;
  std::error_code ec;
  // The error_code form reports failure without throwing, which matters because the destructor
  // also comes through here.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::app);
  for (const auto& line : lines) out << line << '\n';
}
}  // namespace

LocalAnalytics::LocalAnalytics(std::filesystem::path file, float dispatchSeconds)
    : file_(std::move(file)), dispatchSeconds_(dispatchSeconds) {}

LocalAnalytics::~LocalAnalytics() {
  AppendLines(file_, buffer_);
}

void LocalAnalytics::ReportEvent(const std::string& name, const AnalyticsParams& params) {
  const auto json = ParamsToJson(params);
  RecordServiceEvent("analytics", "event", name, json);
  nlohmann::ordered_json line;
  line["name"] = name;
  line["params"] = json;
  buffer_.push_back(line.dump());
}

void LocalAnalytics::Flush() {
  RecordServiceEvent("analytics", "flush", "flush");
  AppendLines(file_, buffer_);
  buffer_.clear();
  sinceDispatch_ = 0;
}

void LocalAnalytics::Tick(float dt) {
  sinceDispatch_ += dt;
  // Zero or a negative interval disables timed delivery. With 30 seconds and a dt of 0.5, the 60th
  // tick delivers.
  if (dispatchSeconds_ > 0 && sinceDispatch_ >= dispatchSeconds_) {
    AppendLines(file_, buffer_);
    buffer_.clear();
    sinceDispatch_ = 0;
  }
}

LocalMarketing::LocalMarketing(std::filesystem::path file, int initFrames)
    : file_(std::move(file)), initFrames_(initFrames < 1 ? 1 : initFrames) {}

void LocalMarketing::Initialize(std::function<void()> onInitialized) {
  RecordServiceEvent("marketing", "initialize", "initialize");
  if (onInitialized) callbacks_.push_back(std::move(onInitialized));
  if (initialized_) {
    // Moved out first, so a callback that calls Initialize again cannot alter the list being
    // walked.
    auto callbacks = std::move(callbacks_);
    callbacks_.clear();
    for (auto& cb : callbacks) cb();
    return;
  }
  // A second request during the countdown joins it instead of restarting it.
  if (framesLeft_ < 0) framesLeft_ = initFrames_;
}

void LocalMarketing::Tick() {
  // With initFrames 3 the counter goes 3, 2, 1, and the third tick reaches 0 and continues.
  if (framesLeft_ < 0 || --framesLeft_ > 0) return;
  framesLeft_ = -1;
  // Set before the callbacks run, so they already see the package as initialised.
  initialized_ = true;
  RecordServiceEvent("marketing", "initialized", "initialized");
  auto callbacks = std::move(callbacks_);
  callbacks_.clear();
  for (auto& cb : callbacks) cb();
}

void LocalMarketing::ActivateApp() {
  ++activations_;
  RecordServiceEvent("marketing", "activate_app", "activate_app");
  Append({{"activate_app", true}});
}

void LocalMarketing::LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                                 const AnalyticsParams* params) {
  nlohmann::ordered_json json = params ? ParamsToJson(*params) : nlohmann::ordered_json::object();
  nlohmann::ordered_json line;
  line["name"] = name;
  if (valueToSum) line["valueToSum"] = *valueToSum;
  line["params"] = json;
  nlohmann::json extra = nlohmann::json::object();
  if (valueToSum) extra["value"] = *valueToSum;
  RecordServiceEvent("marketing", "event", name, json, extra);
  Append(line);
}

void LocalMarketing::Append(const nlohmann::ordered_json& line) {
  AppendLines(file_, {line.dump()});
}
