#pragma once
// What the window shows while the game's ad package has a full-screen ad up (the local network has
// no creatives): a card over the whole game with a close control, and the banner in a strip of the
// window of its own below the game, so that it hides none of the game's controls. While the card
// shows, the pointer belongs to it.
#include <string>

#include <glm/glm.hpp>

#include "engine/Input.h"
#include "engine/UI.h"
#include "platform/PointerFeed.h"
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

// One frame of the pointer while the ad shows: its changes go to the ad's own input, which the caller
// keeps from frame to frame (so a press and its release in a later frame make a tap on the ad), and
// the game's input sees the pointer let go. Answers what a tap released in this frame hit.
AdTap FeedAd(PointerFeed& pointer, engine::Input& adInput, engine::Input& game, const AdView& ad, glm::vec2 screen);

// The banner's height in the game's logical pixels, and the framebuffer rows its strip takes in a
// window of `drawable` pixels (0 when no banner shows).
constexpr float kBannerHeight = 56;
int BannerStripPixels(const AdView& ad, glm::ivec2 drawable, glm::vec2 screen);
// The banner, centred in a strip of `strip` logical pixels.
void PaintBanner(UiPainter& painter, glm::vec2 strip);

}  // namespace platform
