#pragma once
// Flat interface drawing in logical pixels (origin bottom-left): rectangles with a look named by
// a sprite, and text labels. The renderer fills it from the scene's canvases; an overlay callback
// may add its own on top (the ad placeholder).
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/UI.h"

namespace platform {

class TextAtlas;

// How a sprite name looks: the interface has no art, so each known name is a drawn shape.
enum class SpriteLook { Rect, Rounded, Button, Circle, Ring, Gem, Coin, Shine, Text, Gear };
SpriteLook LookOf(const std::string& sprite);

struct UiFill {
  engine::FillMethod method = engine::FillMethod::None;
  float amount = 1;
  bool clockwise = true;
  int origin = 0;
};

struct UiVertex {
  glm::vec2 position;  // logical pixels
  glm::vec2 local;     // 0..1 across the rect
  glm::vec2 tex;       // atlas coordinates for text
  glm::vec4 color;
  glm::vec4 look;      // sprite look, fill method, fill amount, origin + 4 * clockwise
  glm::vec4 rect;      // width, height, corner radius, unused
};

class UiPainter {
 public:
  explicit UiPainter(TextAtlas* atlas, float pixelScale) : atlas_(atlas), pixelScale_(pixelScale) {}

  void Rect(const engine::ScreenRect& r, glm::vec4 color, const std::string& sprite = "", const UiFill& fill = {});
  void Look(const engine::ScreenRect& r, glm::vec4 color, SpriteLook look, const UiFill& fill = {});
  // Text centred vertically in r, aligned across it; shrunk to fit r's width when too wide.
  void Label(const std::string& text, const engine::ScreenRect& r, float fontSize, glm::vec4 color,
             engine::TextAlign align = engine::TextAlign::Center);

  // A large label's drop shadow drawn in its text's quad; off, in a quad of its own under the text's
  // (the same picture, up to rounding).
  bool shadowsWithText = true;
  // Text quads cover only a string's ink (and a pixel round it), not its whole line box; off, the
  // whole box (the same picture).
  bool inkOnly = true;

  const std::vector<UiVertex>& vertices() const { return vertices_; }
  void Clear() { vertices_.clear(); }
  bool atlasFull() const;
  float pixelScale() const { return pixelScale_; }

 private:
  void Quad(glm::vec2 lo, glm::vec2 hi, glm::vec2 texLo, glm::vec2 texHi, glm::vec4 color, glm::vec4 look,
            glm::vec4 rect);

  TextAtlas* atlas_;
  float pixelScale_;  // framebuffer pixels per logical pixel: text renders at the screen's resolution
  std::vector<UiVertex> vertices_;
};

}  // namespace platform
