#include "platform/UiPainter.h"

#include <algorithm>
#include <cmath>

#include "platform/TextAtlas.h"

namespace platform {

SpriteLook LookOf(const std::string& sprite) {
  if (sprite.empty() || sprite == "bar") return SpriteLook::Rect;
  if (sprite == "button") return SpriteLook::Button;
  if (sprite == "circle") return SpriteLook::Circle;
  if (sprite == "ring") return SpriteLook::Ring;
  if (sprite == "gem") return SpriteLook::Gem;
  if (sprite == "coin") return SpriteLook::Coin;
  if (sprite == "shine") return SpriteLook::Shine;
  if (sprite == "gear") return SpriteLook::Gear;
  return SpriteLook::Rounded;  // panels and switches
}

namespace {

float CornerRadius(SpriteLook look, glm::vec2 size) {
  const float m = std::min(size.x, size.y);
  switch (look) {
    case SpriteLook::Button: return std::min(16.0f, m * 0.3f);
    case SpriteLook::Rounded: return std::min(18.0f, m * 0.25f);
    default: return 0;
  }
}

}  // namespace

void UiPainter::Quad(glm::vec2 lo, glm::vec2 hi, glm::vec2 texLo, glm::vec2 texHi, glm::vec4 color, glm::vec4 look,
                     glm::vec4 rect) {
  // texLo is the top-left of the text in the atlas, texHi the bottom-right.
  const UiVertex a{{lo.x, lo.y}, {0, 0}, {texLo.x, texHi.y}, color, look, rect};
  const UiVertex b{{hi.x, lo.y}, {1, 0}, {texHi.x, texHi.y}, color, look, rect};
  const UiVertex c{{hi.x, hi.y}, {1, 1}, {texHi.x, texLo.y}, color, look, rect};
  const UiVertex d{{lo.x, hi.y}, {0, 1}, {texLo.x, texLo.y}, color, look, rect};
  vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
}

void UiPainter::Rect(const engine::ScreenRect& r, glm::vec4 color, const std::string& sprite, const UiFill& fill) {
  Look(r, color, LookOf(sprite), fill);
}

void UiPainter::Look(const engine::ScreenRect& r, glm::vec4 color, SpriteLook look, const UiFill& fill) {
  if (color.a <= 0.002f || r.size.x <= 0 || r.size.y <= 0) return;
  if (fill.method != engine::FillMethod::None && fill.amount <= 0) return;
  const glm::vec4 params{static_cast<float>(look), static_cast<float>(fill.method), fill.amount,
                         static_cast<float>(fill.origin + (fill.clockwise ? 4 : 0))};
  Quad(r.min, r.min + r.size, {0, 0}, {0, 0}, color, params, {r.size, CornerRadius(look, r.size), 0});
}

bool UiPainter::atlasFull() const { return atlas_ && atlas_->full(); }

void UiPainter::Label(const std::string& text, const engine::ScreenRect& r, float fontSize, glm::vec4 color,
                      engine::TextAlign align) {
  if (!atlas_ || text.empty() || color.a <= 0.002f || fontSize <= 0) return;
  const bool bold = fontSize >= 18;
  int pixels = static_cast<int>(std::lround(fontSize * pixelScale_));
  const glm::ivec2 measured = atlas_->Measure(text, pixels, bold);
  const float widthPx = r.size.x * pixelScale_;
  // Shrunk to fit its box, across and up: a label never runs into what stands beside it.
  float fit = 1.0f;
  if (measured.x > widthPx && widthPx > 4) fit = widthPx / measured.x;
  const float heightPx = r.size.y * pixelScale_;
  if (measured.y > heightPx * 1.15f && heightPx > 4) fit = std::min(fit, heightPx * 1.15f / measured.y);
  if (fit < 1.0f) pixels = std::max(1, static_cast<int>(pixels * fit));
  const TextSprite* s = atlas_->Get(text, pixels, bold, align);
  if (!s) return;
  const glm::vec2 size = glm::vec2(s->pixels) / pixelScale_;
  glm::vec2 lo{r.min.x + (r.size.x - size.x) * 0.5f, r.min.y + (r.size.y - size.y) * 0.5f};
  if (align == engine::TextAlign::Left) lo.x = r.min.x;
  if (align == engine::TextAlign::Right) lo.x = r.min.x + r.size.x - size.x;
  // Snap to whole framebuffer pixels so the glyphs stay crisp.
  lo = glm::round(lo * pixelScale_) / pixelScale_;
  // The part drawn, in logical pixels (bottom-left, top-right) and in the atlas (top-left,
  // bottom-right): the ink, whole pixels inside the snapped box, so the glyphs stay as crisp.
  const glm::vec2 texel = (s->uvMax - s->uvMin) / glm::vec2(s->pixels);
  glm::ivec2 inkLo{0}, inkHi = s->pixels;
  if (inkOnly) inkLo = s->inkLo, inkHi = s->inkHi;
  if (inkHi.x <= inkLo.x || inkHi.y <= inkLo.y) return;  // nothing inked
  const glm::vec2 at = lo + glm::vec2(inkLo.x, s->pixels.y - inkHi.y) / pixelScale_;
  const glm::vec2 to = lo + glm::vec2(inkHi.x, s->pixels.y - inkLo.y) / pixelScale_;
  const glm::vec2 uvLo = s->uvMin + glm::vec2(inkLo) * texel, uvHi = s->uvMin + glm::vec2(inkHi) * texel;
  const glm::vec4 params{static_cast<float>(SpriteLook::Text), 0, 1, 0};
  // A drop shadow under the larger texts (captions, counters, prices); small labels sit on their own
  // panels and do without. The shadow is drawn in its text's quad, grown to reach it: one pass over
  // those pixels instead of two.
  if (fontSize >= 24 && shadowsWithText) {
    const float drop = std::max(1.0f, fontSize * 0.07f);
    const float up = drop * pixelScale_ * texel.y;  // the drop in the atlas (rows run down)
    Quad({at.x, at.y - drop}, to, uvLo, {uvHi.x, uvHi.y + up}, color, {static_cast<float>(SpriteLook::Text), 0, up, 1},
         {s->uvMin, s->uvMax});
    return;
  }
  if (fontSize >= 24) {
    const glm::vec2 drop{0, -std::max(1.0f, fontSize * 0.07f)};
    Quad(at + drop, to + drop, uvLo, uvHi, {0.0f, 0.0f, 0.05f, color.a * 0.35f}, params, {to - at, 0, 0});
  }
  Quad(at, to, uvLo, uvHi, color, params, {to - at, 0, 0});
}

}  // namespace platform
