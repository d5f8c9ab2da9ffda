#pragma once
// What the window shows while the game's ad package has a full-screen ad up (the local network has
// no creatives): a card over the whole game with a close control, and a strip for the banner.
// While it shows, the pointer belongs to it.
#include <string>

#include <glm/glm.hpp>

#include "engine/UI.h"
#include "platform/UiPainter.h"

namespace platform {

struct AdView {
  bool showing = false;
  std::string kind;  // "rewarded" or "interstitial"
  float seconds = 0;
  bool banner = false;
};

enum class AdTap { None, Close, Click };

engine::ScreenRect AdCloseRect(glm::vec2 screen);
// A released tap at `point` while the ad shows: the close control, or the ad itself.
AdTap TapOnAd(const AdView& ad, glm::vec2 point, glm::vec2 screen);
void PaintAd(UiPainter& painter, const AdView& ad, glm::vec2 screen);

}  // namespace platform
