#pragma once
// The scripted driver: one JSON command per input line, one JSON answer per line, on the headless backend.
// Commands and answers are documented in docs/driver.md.
#include <iosfwd>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/Application.h"

class Driver {
 public:
  explicit Driver(AppOptions options);
  ~Driver();

  // Handles one input line and returns the answer (never throws).
  nlohmann::json Handle(const std::string& line);
  // Reads lines until end of input or until the stream fails; end of input quits the application.
  int Run(std::istream& in, std::ostream& out);

 private:
  nlohmann::json Dispatch(const nlohmann::json& cmd);
  nlohmann::json Launch(const nlohmann::json& cmd);
  nlohmann::json Frames(const nlohmann::json& cmd);
  nlohmann::json RunSeconds(const nlohmann::json& cmd);
  nlohmann::json Clock(const nlohmann::json& cmd);
  nlohmann::json Pointer(const nlohmann::json& cmd, bool tap);
  nlohmann::json Click(const nlohmann::json& cmd);
  nlohmann::json Prefs(const nlohmann::json& cmd);
  nlohmann::json Ads(const nlohmann::json& cmd);

  void RequireRunning() const;
  void StepFrame();
  glm::vec2 ResolvePoint(const nlohmann::json& cmd);

  AppOptions options_;
  std::unique_ptr<Application> app_;
  // pointer state the driver feeds into the next frame
  glm::vec2 pointer_{0.0f};
  bool held_ = false;
  std::optional<bool> pendingDown_;
  bool pendingBack_ = false;
};
