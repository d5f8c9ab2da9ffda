#pragma once
// Keeps an interface rect fitted to its parent (the screen, for an object under the canvas) as the
// screen changes shape: along both axes for full-screen layers, along one for the top and bottom
// bars. With `safe` on, the edges keep clear of the device's notch and home bar (safeInsets).
//
// The canvas is measured in canvas units: the screen scaled so that the 540 x 960 portrait reference
// fits inside it, so the HUD keeps its proportions and one axis grows with the screen's shape.
#include <glm/glm.hpp>

#include "engine/Component.h"

namespace engine {
class RectUI;
class Transform;
}  // namespace engine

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
  // The rects it reads, found again only when its parent or either object's components change.
  void FindRects();
  // What the last fit read and left; a frame that finds all of it as it was has nothing to fit.
  struct Seen {
    engine::Transform* parent = nullptr;
    glm::vec2 parentSize{0};
    glm::vec4 insets{0};
    glm::vec2 size{0}, pos{0}, anchor{0};
    bool fitWidth = false, fitHeight = false, safe = false;
    bool operator==(const Seen&) const = default;
  };
  bool based_ = false;
  float base_ = 0;  // the bar's own place, before the insets
  engine::RectUI* rect_ = nullptr;
  engine::RectUI* parentRect_ = nullptr;  // the rect it fits into; nullptr: the screen
  engine::Transform* foundFor_ = nullptr;  // the parent the two were found under
  int ownCount_ = -1, parentCount_ = -1;   // component counts they were found with
  bool fitted_ = false;
  Seen seen_;
};
