#pragma once
// The interface: canvases by sortOrder (then scene order), their objects in scene order, later on
// top. Images (colour, sprite look, fills), Texts, and Buttons dimmed while not interactable.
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

// Which program a quad takes: 0 shaped (rounded panels, buttons, rings, coins, gems), 1 plain
// (one colour: bars and backdrops), 2 text (glyphs from the atlas).
int UiProgramOf(const UiVertex& quadCorner);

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

  int draws() const { return draws_; }  // draw calls of the last Draw

 private:
  ShaderProgram program_;  // shaped looks: rounded panels, buttons, rings, coins, gems, glyphs
  ShaderProgram plain_;    // one colour: bars and backdrops
  ShaderProgram text_;     // glyphs from the atlas
  int draws_ = 0;
  GLuint vao_ = 0, buffer_ = 0;
  GLsizeiptr bufferBytes_ = 0;
  glm::vec2 logical_[3]{};  // uLogical as last set, per program
  UiBatches batches_;
};

}  // namespace platform
