#pragma once
// One frame of the game on screen: the world through the main camera, then the interface, then
// an optional overlay, all inside the letterboxed game area. Needs a current GL context.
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

struct FrameStats {
  size_t shapes = 0;
  size_t particles = 0;
  size_t uiVertices = 0;
};

class Renderer {
 public:
  Renderer(const std::filesystem::path& fontDir, bool es);
  const std::string& fontProblem() const { return atlas_.problem(); }  // empty when the fonts loaded

  void Render(engine::World& world, glm::ivec2 drawable, const Overlay& overlay = {});
  const Letterbox& letterbox() const { return box_; }
  const FrameStats& stats() const { return stats_; }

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
  FrameStats stats_;
};

}  // namespace platform
