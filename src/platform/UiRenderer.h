#pragma once
// The interface: canvases by sortOrder (then scene order), their objects in scene order, later on
// top. Images (colour, sprite look, fills), Texts, and Buttons dimmed while not interactable.
#include <array>
#include <memory>
#include <vector>

#include "platform/GlApi.h"
#include "platform/ShaderProgram.h"
#include "platform/UiPainter.h"

namespace engine {
class Canvas;
class GameObject;
}  // namespace engine

namespace platform {

// Fills the painter from the canvases (as CollectScene found them).
void PaintCanvases(const std::vector<engine::Canvas*>& canvases, UiPainter& painter);

// Which program a quad takes: kUiPlain (one colour: bars and backdrops), kUiSolid (the same, wholly
// opaque: drawn without blending, its pixels written rather than mixed), kUiText (glyphs from the
// atlas), kUiShadowed (glyphs over their own drop shadow), or the build of the shaped program for its
// look and fill method (rounded panels, buttons, rings, coins, gems, cut fills).
constexpr int kUiLooks = 10, kUiFillMethods = 4;
#if defined(__EMSCRIPTEN__)
constexpr bool kUiShaderPerLook = false;  // one shaped build (see UiRenderer.cpp)
#else
constexpr bool kUiShaderPerLook = true;
#endif
constexpr int kUiPlain = 0, kUiSolid = 1, kUiText = 2, kUiShadowed = 3, kUiShaped = 4, kUiPrograms = kUiShaped + kUiLooks * kUiFillMethods;
int UiProgramOf(const UiVertex& quadCorner);

// The painter's quads with the parts of one-colour quads (the bars) that later opaque quads hide left
// out: a bar under a button is drawn only round it. `pixel` is one framebuffer pixel in logical pixels.
void LeaveOutHidden(const std::vector<UiVertex>& painted, float pixel, std::vector<UiVertex>& out);

// The painter's quads regrouped into as few runs of one program as the picture allows: a quad moves
// only past quads it does not overlap, so every pixel still blends its quads in painting order.
struct UiRun {
  int program = 0;
  size_t first = 0, count = 0;  // vertices
};
struct UiBatches {
  std::vector<UiVertex> vertices;
  std::vector<UiRun> runs;
};
void BatchUiQuads(const std::vector<UiVertex>& painted, UiBatches& out);

class UiRenderer {
 public:
  explicit UiRenderer(bool es);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Draws the painter's vertices in the current viewport, which shows logical (0,0)-(logical).
  void Draw(const UiPainter& painter, glm::vec2 logical, GLuint textAtlas);
  // Off, every bar is drawn whole (the same picture).
  bool leavesOutHidden = true;

  int draws() const { return draws_; }  // draw calls of the last Draw

 private:
  const ShaderProgram& Program(int id);  // made when first asked for

  bool es_;
  std::array<std::unique_ptr<ShaderProgram>, kUiPrograms> programs_;
  int draws_ = 0;
  GLuint vao_ = 0, buffer_ = 0;
  GLsizeiptr bufferBytes_ = 0;
  std::array<glm::vec2, kUiPrograms> logical_{};  // uLogical as last set, per program
  UiBatches batches_;
  std::vector<UiVertex> shown_;  // the painter's quads, hidden parts of bars left out
};

}  // namespace platform
