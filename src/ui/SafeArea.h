#pragma once
// Keeps an interface rect fitted to its parent (the screen, for an object under the canvas) as the
// screen changes shape: along both axes for full-screen layers, along one for the top and bottom
// bars. With `safe` on, the edges keep clear of the device's notch and home bar (safeInsets).
//
// The canvas is measured in canvas units: the screen scaled so that the 540 x 960 portrait reference
// fits inside it, so the HUD keeps its proportions and one axis grows with the screen's shape.
#include <glm/glm.hpp>

#include "engine/Component.h"

class SafeArea : public engine::Component {
 public:
  static constexpr glm::vec2 kReference{540, 960};
  // The canvas size for a screen of these pixels (at least the reference on both axes).
  static glm::ivec2 CanvasFor(glm::ivec2 pixels);
  // Screen pixels per canvas unit for that screen.
  static float PixelsPerUnit(glm::ivec2 pixels);
  // Left, bottom, right, top insets of the device's safe area, in canvas units (the platform sets them).
  static glm::vec4 safeInsets;

  bool fitWidth = true;
  bool fitHeight = true;
  bool safe = false;

  void Fit();  // now; also every frame and at creation
  void OnCreate() override { Fit(); }
  void OnFrame() override { Fit(); }

 private:
  bool based_ = false;
  float base_ = 0;  // the bar's own place, before the insets
};
