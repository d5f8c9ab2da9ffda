#pragma once
// Frames the board for the screen's shape: the main camera keeps its place and direction from the
// level and only widens or narrows its view, so that the whole board (with its tallest models) fits
// between the HUD's top and bottom bars on any phone or tablet, portrait or landscape.
//
// Because only the view angle changes, every point on screen moves by one scale about the centre
// when the shape changes: the screen indicators already placed (rings, badges, mill panels) are
// moved the same way, so they stay on their units.
#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
}

class CameraFraming : public engine::Component {
 public:
  // ---- set by the scene assembly ----
  glm::vec3 boundsMin{-1};
  glm::vec3 boundsMax{1};
  float reserveTop = 0;     // canvas units kept for the HUD at the top of the screen
  float reserveBottom = 0;  // and at the bottom
  float reserveSides = 12;  // and at the left and right
  std::vector<engine::Ref<engine::GameObject>> followers;  // containers whose children sit on units

  static constexpr float kMinFov = 20.0f;
  static constexpr float kMaxFov = 100.0f;

  // The vertical view angle that fits the bounds in the free part of a screen of that size.
  float FitFov(glm::vec2 screen) const;
  void Frame();  // now, if the screen changed since the last framing

  void OnCreate() override { Frame(); }
  void OnFrame() override { Frame(); }

 private:
  glm::vec2 framedFor_{0};
  float framedTan_ = 0;
};
