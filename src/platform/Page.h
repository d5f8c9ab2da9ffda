#pragma once
// The page around the game in the web build: its lifecycle reaches the game through these hooks,
// and the page's script reaches the driver. On the desktop there is no page and nothing is called.
#include <functional>
#include <string>

#include <glm/glm.hpp>

namespace platform {

struct PageHooks {
  std::function<void(bool hidden)> visibility;  // the tab went to the background / came back
  std::function<void()> leave;                  // the page is going away (pagehide): quit and save
  std::function<void()> back;                   // the back gesture
  std::function<std::string(const std::string&)> drive;  // one driver line, its answer line
};

// Installs the hooks and tells the page the game is running (the loading screen goes).
void InstallPageHooks(PageHooks hooks);

// The page shows this line to the player over the game (store trouble and the like).
void ShowPageNotice(const std::string& text);

// Where a screen pixel of the game (origin bottom-left) lies in the page's CSS pixels (origin
// top-left), given the drawable's mapping of the game's screen; identity on the desktop.
glm::vec2 ScreenToClient(glm::vec2 drawablePixel, glm::ivec2 drawable);

}  // namespace platform
