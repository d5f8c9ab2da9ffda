#pragma once
// Where the game's logical screen (its canvas, in canvas units) sits in a window of any size: scaled to
// fit, centred, optionally above a strip kept free at the bottom of the window (the ad banner's place).
// The game keeps its canvas in the window's shape, so the fit fills the window; bars show only for a
// canvas of another shape. Also maps window points back to logical pixels.
#include <glm/glm.hpp>

namespace platform {

struct Letterbox {
  glm::ivec2 offset{0};  // bottom-left of the game area in framebuffer pixels (GL viewport origin)
  glm::ivec2 size{0};    // the game area in framebuffer pixels
  float scale = 1;       // framebuffer pixels per logical pixel

  // reserveBottom: framebuffer rows at the bottom of the window the game area stays clear of.
  static Letterbox Fit(glm::ivec2 drawable, glm::vec2 logical, int reserveBottom = 0);

  // A point in window coordinates (origin top-left, y down, as the window system gives them) to
  // logical pixels (origin bottom-left, y up). windowSize and drawable differ on high-DPI screens.
  glm::vec2 ToLogical(glm::vec2 windowPoint, glm::ivec2 windowSize, glm::ivec2 drawable) const;
  // A touch given as 0..1 of the window (origin top-left) to logical pixels.
  glm::vec2 NormalizedToLogical(glm::vec2 normalized, glm::ivec2 drawable) const;
};

}  // namespace platform
