#pragma once
// The scripted driver: one JSON command per input line, one JSON answer per line, on the headless backend.
// Commands and answers are documented in docs/driver.md.
#include <deque>
#include <functional>
#include <iosfwd>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/Application.h"

// The driver's --size: the screen in pixels, and the canvas the layout and the camera see for it.
void SetScreenPixels(AppOptions& options, glm::ivec2 pixels);

class Driver {
 public:
  explicit Driver(AppOptions options);
  // The driver on a game that runs in real time elsewhere (the web page): commands that step or
  // restart it answer an error, pointer input waits for that game's next frames, and `locate`
  // also answers the point in the page's (client) pixels.
  using ToClient = std::function<glm::vec2(glm::vec2 screen)>;
  Driver(Application& live, ToClient toClient);
  ~Driver();

  // The live game's loop calls this before each frame with the input the device gave; the
  // driver's queued pointer changes and back key replace it. True when the driver had input.
  bool FeedLive(engine::Input& input);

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
  nlohmann::json Locate(const nlohmann::json& cmd);

  void RequireRunning() const;
  void StepFrame();
  glm::vec2 ResolvePoint(const nlohmann::json& cmd);
  glm::vec3 ProjectTarget(const nlohmann::json& cmd);  // a "world" or "cell" point through the camera

  AppOptions options_;
  std::unique_ptr<Application> owned_;
  Application* app_ = nullptr;
  bool live_ = false;
  ToClient toClient_;
  struct LiveChange {
    glm::vec2 at;
    bool down;
  };
  std::deque<LiveChange> liveQueue_;
  // pointer state the driver feeds into the next frame
  glm::vec2 pointer_{0.0f};
  bool held_ = false;
  std::optional<bool> pendingDown_;
  bool pendingBack_ = false;
  float pixelsPerUnit_ = 1;  // screen pixels per canvas unit
};
