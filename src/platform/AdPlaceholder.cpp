/*
 * Draws the ad card and the banner, and sorts a released pointer into a tap on the close control
 * or on the ad. Painting and hit testing share one close rectangle, so the control answers where
 * it is drawn. Nothing is kept here between calls: the view, the screen size and the ad's input
 * all come from the caller.
 */
#include "platform/AdPlaceholder.h"

#include <cmath>

#include "platform/Letterbox.h"

namespace platform {

engine::ScreenRect AdCloseRect(glm::vec2 screen) { return {{screen.x - 86, screen.y - 86}, {64, 64}}; }

AdTap TapOnAd(const AdView& ad, glm::vec2 point, glm::vec2 screen) {
  if (!ad.showing) return AdTap::None;
  // A finger is not exact: the close control answers a little beyond its circle.
  engine::ScreenRect close = AdCloseRect(screen);
  // Moving the corner by 12 and growing the size by 24 adds 12 on every side: the 64-unit square
  // becomes 88, from screen - 98 to screen - 10.
  close.min -= glm::vec2(12);
  close.size += glm::vec2(24);
  return close.Contains(point) ? AdTap::Close : AdTap::Click;
}

AdTap FeedAd(PointerFeed& pointer, engine::Input& adInput, engine::Input& game, const AdView& ad, glm::vec2 screen) {
  pointer.Apply(adInput);
  // The position is read after Apply, so the game's pointer is let go at this frame's point.
  game.Set(adInput.pointer, false);
  return adInput.released ? TapOnAd(ad, adInput.pointer, screen) : AdTap::None;
}

void PaintAd(UiPainter& p, const AdView& ad, glm::vec2 screen) {
  if (!ad.showing) return;
  p.Rect({{0, 0}, screen}, {0.04f, 0.05f, 0.09f, 0.97f});
  const engine::ScreenRect card{{40, screen.y * 0.5f - 220}, {screen.x - 80, 440}};
  p.Rect(card, {0.18f, 0.22f, 0.36f, 1}, "panel");
  p.Label("Advertisement", {{card.min.x, card.min.y + 330}, {card.size.x, 70}}, 40, {1, 1, 1, 1});
  p.Label(ad.kind == "rewarded" ? "Watch to the end for your reward" : "A short break from the game",
          {{card.min.x + 20, card.min.y + 250}, {card.size.x - 40, 50}}, 22, {0.80f, 0.85f, 0.95f, 1});
  p.Label(std::to_string(static_cast<int>(ad.seconds)) + " s", {{card.min.x, card.min.y + 120}, {card.size.x, 90}},
          64, {1.0f, 0.85f, 0.3f, 1});
  p.Label("Tap to visit the sponsor", {{card.min.x, card.min.y + 30}, {card.size.x, 50}}, 20, {0.70f, 0.75f, 0.85f, 1});
  const engine::ScreenRect close = AdCloseRect(screen);
  p.Rect(close, {0.92f, 0.92f, 0.95f, 1}, "circle");
  p.Label("X", close, 30, {0.10f, 0.12f, 0.20f, 1});
}

int BannerStripPixels(const AdView& ad, glm::ivec2 drawable, glm::vec2 screen) {
  if (!ad.banner || ad.showing) return 0;
  // The strip follows the game's own scale: at 1.5 the 56 logical units become 84 rows.
  const float scale = Letterbox::Fit(drawable, screen).scale;
  return static_cast<int>(std::lround(kBannerHeight * scale));
}

void PaintBanner(UiPainter& p, glm::vec2 strip) {
  const glm::vec2 size{320, kBannerHeight - 8};
  const engine::ScreenRect banner{(strip - size) * 0.5f, size};
  p.Rect(banner, {0.97f, 0.97f, 0.99f, 0.92f}, "panel");
  p.Label("Ad banner", banner, 18, {0.35f, 0.38f, 0.45f, 1});
}

}  // namespace platform
