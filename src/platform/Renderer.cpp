#include "platform/Renderer.h"

#include "engine/World.h"

namespace platform {

Renderer::Renderer(const std::filesystem::path& fontDir, bool es) : atlas_(fontDir), scene_(es), ui_(es) {}

void Renderer::Paint(UiPainter& painter, const std::function<void(UiPainter&)>& what) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    painter.Clear();
    what(painter);
    if (!painter.atlasFull()) break;
    atlas_.Clear();  // the strings of this pass alone fit: render them afresh
  }
}

void Renderer::Render(engine::World& world, glm::ivec2 drawable, const Overlay& overlay, const BottomStrip& strip) {
  const glm::vec2 logical(world.screenSize());
  box_ = Letterbox::Fit(drawable, logical, strip.pixels);
  const int stripRows = strip.pixels > 0 ? box_.offset.y : 0;  // all below the game area
  strip_ = stripRows > 0 && box_.scale > 0 ? glm::vec2(drawable.x, stripRows) / box_.scale : glm::vec2(0);

  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, drawable.x, drawable.y);
  // The game fills the window (its canvas takes the window's shape): one clear does. Bars and the
  // banner's strip need the whole window cleared first.
  if (box_.size != drawable) {
    glClearColor(kBars.r, kBars.g, kBars.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  glEnable(GL_SCISSOR_TEST);
  glScissor(box_.offset.x, box_.offset.y, box_.size.x, box_.size.y);
  glViewport(box_.offset.x, box_.offset.y, box_.size.x, box_.size.y);
  CollectScene(world, draw_);
  // The meadow, when it fills the view's background, is the clear colour: no pass over the screen.
  const glm::vec4 back = scene_.Background(world, draw_);
  const glm::vec4 clear = back.a > 0 ? back : kBackdrop;
  glClearColor(clear.r, clear.g, clear.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  scene_.Draw(world, draw_, box_.size.y);
  if (scene_.flushesEarly()) glFlush();  // the rasteriser fills the scene while the interface is painted

  UiPainter painter(&atlas_, box_.scale);
  Paint(painter, [&](UiPainter& p) {
    PaintCanvases(draw_.canvases, p);
    if (overlay) overlay(p);
  });
  ui_.Draw(painter, logical, atlas_.texture());
  stats_.uiDraws = ui_.draws();

  if (strip_.y > 0 && strip.paint) {
    glScissor(0, 0, drawable.x, stripRows);
    glViewport(0, 0, drawable.x, stripRows);
    UiPainter below(&atlas_, box_.scale);
    Paint(below, strip.paint);
    ui_.Draw(below, strip_, atlas_.texture());
  }
  glDisable(GL_SCISSOR_TEST);

  stats_.shapes = draw_.shapeCount();
  stats_.culled = scene_.culled();
  stats_.particles = draw_.particles.size();
  stats_.uiVertices = painter.vertices().size();
}

std::vector<uint8_t> Renderer::ReadPixels(glm::ivec2 drawable) const {
  if (drawable.x <= 0 || drawable.y <= 0) return {};
  std::vector<uint8_t> rgba(static_cast<size_t>(drawable.x) * drawable.y * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, drawable.x, drawable.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  std::vector<uint8_t> rgb(static_cast<size_t>(drawable.x) * drawable.y * 3);
  for (int y = 0; y < drawable.y; ++y) {
    const uint8_t* src = rgba.data() + static_cast<size_t>(drawable.y - 1 - y) * drawable.x * 4;
    uint8_t* dst = rgb.data() + static_cast<size_t>(y) * drawable.x * 3;
    for (int x = 0; x < drawable.x; ++x) {
      dst[x * 3] = src[x * 4];
      dst[x * 3 + 1] = src[x * 4 + 1];
      dst[x * 3 + 2] = src[x * 4 + 2];
    }
  }
  return rgb;
}

}  // namespace platform
