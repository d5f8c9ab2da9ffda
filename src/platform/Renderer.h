#pragma once
// One frame of the game on screen: the world through the main camera, then the interface, then
// an optional overlay, all inside the letterboxed game area; optionally a strip of the window below
// the game area with its own painting (the ad banner). Needs a current GL context.
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Letterbox.h"
#include "platform/SceneRenderer.h"
#include "platform/TextAtlas.h"
#include "platform/UiPainter.h"
#include "platform/UiRenderer.h"

namespace engine {
class World;
}

namespace platform {

using Overlay = std::function<void(UiPainter&)>;

// Framebuffer rows at the bottom of the window that the game area leaves free, and what is painted
// there: in units of the game's logical pixels, origin bottom-left of the strip, of size stripSize().
struct BottomStrip {
  int pixels = 0;
  Overlay paint;
};

struct FrameStats {
  size_t shapes = 0;
  size_t culled = 0;  // of the shapes, those wholly outside the view (not drawn)
  size_t particles = 0;
  size_t uiVertices = 0;
  int uiDraws = 0;
};

class Renderer {
 public:
  Renderer(const std::filesystem::path& fontDir, bool es);
  const std::string& fontProblem() const { return atlas_.problem(); }  // empty when the fonts loaded

  void Render(engine::World& world, glm::ivec2 drawable, const Overlay& overlay = {}, const BottomStrip& strip = {});
  const Letterbox& letterbox() const { return box_; }
  const FrameStats& stats() const { return stats_; }
  // The last frame's bottom strip in logical pixels (zero when none was kept).
  glm::vec2 stripSize() const { return strip_; }

  // The framebuffer as RGB rows, top row first (call after Render, before the swap).
  std::vector<uint8_t> ReadPixels(glm::ivec2 drawable) const;

  static constexpr glm::vec4 kBackdrop{0.33f, 0.55f, 0.29f, 1};  // the meadow beyond the ground
  static constexpr glm::vec4 kBars{0.05f, 0.06f, 0.09f, 1};      // beside the game area

 private:
  TextAtlas atlas_;
  SceneRenderer scene_;
  UiRenderer ui_;
  SceneDraw draw_;
  Letterbox box_;
  glm::vec2 strip_{0};
  FrameStats stats_;

  void Paint(UiPainter& painter, const std::function<void(UiPainter&)>& what);
};

}  // namespace platform
