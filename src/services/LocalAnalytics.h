#pragma once
// Local stand-ins for the two analytics packages. Every event goes to the service-event recorder as it
// is handed over, and to a JSON-lines file in the data folder when the package delivers it.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/AnalyticsPackages.h"

nlohmann::ordered_json ParamsToJson(const AnalyticsParams& params);

// Buffers reported events and delivers them (appends them to its file) on Flush, every
// dispatchSeconds of package time, and when it is destroyed.
class LocalAnalytics : public AnalyticsPackage {
 public:
  explicit LocalAnalytics(std::filesystem::path file, float dispatchSeconds = 30.0f);
  ~LocalAnalytics() override;

  void ReportEvent(const std::string& name, const AnalyticsParams& params) override;
  void Flush() override;
  void Tick(float dt);

  size_t buffered() const { return buffer_.size(); }
  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  float dispatchSeconds_, sinceDispatch_ = 0;
  std::vector<std::string> buffer_;  // JSON lines not yet delivered
};

// Initialisation finishes initFrames ticks after it is asked for; events before that are the
// caller's to drop. Each logged event is appended to its file at once.
class LocalMarketing : public MarketingPackage {
 public:
  explicit LocalMarketing(std::filesystem::path file, int initFrames = 3);

  bool IsInitialized() const override { return initialized_; }
  void Initialize(std::function<void()> onInitialized) override;
  void ActivateApp() override;
  void LogAppEvent(const std::string& name, std::optional<float> valueToSum, const AnalyticsParams* params) override;
  void Tick();  // one frame

  int activations() const { return activations_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  void Append(const nlohmann::ordered_json& line);

  std::filesystem::path file_;
  int initFrames_;
  int framesLeft_ = -1;  // -1: no initialisation under way
  bool initialized_ = false;
  int activations_ = 0;
  std::vector<std::function<void()>> callbacks_;
};
