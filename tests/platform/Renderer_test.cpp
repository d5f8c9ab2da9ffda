// The renderer's pixels for small hand-built scenes, in a hidden window.
#include "platform/Renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>
#include <utility>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Shape.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "platform/TextAtlas.h"
#include "platform/Window.h"

#ifndef CELLKEEP_ASSET_DIR
#define CELLKEEP_ASSET_DIR "assets"
#endif

namespace {

class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    platform::WindowOptions o;
    o.hidden = true;
    o.vsync = false;
    try {
      window_ = std::make_unique<platform::Window>(o);
    } catch (const platform::WindowError& e) {
      GTEST_SKIP() << "no window here: " << e.what();
    }
    renderer_ = std::make_unique<platform::Renderer>(std::string(CELLKEEP_ASSET_DIR) + "/fonts", window_->es());
  }

  // Renders one frame and returns the pixel at a logical point (origin bottom-left), 0..1.
  std::vector<uint8_t> Render() {
    world_.Step(0.01f);
    const glm::ivec2 size = window_->drawableSize();
    renderer_->Render(world_, size);
    return renderer_->ReadPixels(size);
  }
  glm::vec3 At(const std::vector<uint8_t>& rgb, glm::vec2 logical) const {
    const glm::ivec2 size = window_->drawableSize();
    const platform::Letterbox& box = renderer_->letterbox();
    const glm::ivec2 px = glm::ivec2(logical * box.scale) + box.offset;
    const uint8_t* p = &rgb[(static_cast<size_t>(size.y - 1 - px.y) * size.x + px.x) * 3];
    return glm::vec3(p[0], p[1], p[2]) / 255.0f;
  }

  engine::Image* Image(engine::Transform* canvas, glm::vec2 centre, glm::vec2 size, glm::vec4 color) {
    engine::GameObject* go = world_.CreateObject("Image", canvas);
    auto* r = go->AddComponent<engine::RectUI>();
    r->anchor = {0, 0};
    r->anchoredPosition = centre;
    r->size = size;
    auto* img = go->AddComponent<engine::Image>();
    img->color = color;
    return img;
  }

  std::unique_ptr<platform::Window> window_;
  std::unique_ptr<platform::Renderer> renderer_;
  engine::World world_;
};

TEST_F(RendererTest, FillsCutImagesByMethodAmountDirectionAndOrigin) {
  engine::GameObject* canvas = world_.CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  const glm::vec4 red{1, 0, 0, 1};
  // A quarter of a clockwise radial fill from the top: the upper right quarter only.
  engine::Image* radial = Image(&canvas->transform(), {150, 700}, {200, 200}, red);
  radial->fillMethod = engine::FillMethod::Radial360;
  radial->fillOrigin = 2;
  radial->setFillAmount(0.25f);
  // Counter-clockwise from the right, half way: the upper half.
  engine::Image* ccw = Image(&canvas->transform(), {400, 700}, {200, 200}, red);
  ccw->fillMethod = engine::FillMethod::Radial360;
  ccw->fillOrigin = 1;
  ccw->fillClockwise = false;
  ccw->setFillAmount(0.5f);
  // A bar filled 30 % from the right.
  engine::Image* bar = Image(&canvas->transform(), {270, 300}, {400, 60}, red);
  bar->fillMethod = engine::FillMethod::Horizontal;
  bar->fillOrigin = 1;
  bar->setFillAmount(0.3f);

  const auto px = Render();
  auto isRed = [&](glm::vec2 p) { return glm::distance(At(px, p), glm::vec3(1, 0, 0)) < 0.05f; };
  EXPECT_TRUE(isRed({150 + 50, 700 + 50}));
  EXPECT_FALSE(isRed({150 - 50, 700 + 50}));
  EXPECT_FALSE(isRed({150 + 50, 700 - 50}));
  EXPECT_FALSE(isRed({150 - 50, 700 - 50}));
  EXPECT_TRUE(isRed({400 - 50, 700 + 50}));
  EXPECT_TRUE(isRed({400 + 50, 700 + 50}));
  EXPECT_FALSE(isRed({400 + 50, 700 - 50}));
  EXPECT_TRUE(isRed({270 + 180, 300}));  // the right end
  EXPECT_TRUE(isRed({270 + 90, 300}));
  EXPECT_FALSE(isRed({270 + 50, 300}));  // past 30 % from the right
  EXPECT_FALSE(isRed({270 - 150, 300}));
}

TEST_F(RendererTest, AShapeIsDrawnWhereTheCameraProjectsItAndNothingElseIs) {
  engine::GameObject* cam = world_.CreateObject("Main Camera");
  cam->transform().setPosition({0, 5, -5});
  cam->transform().lookAt({0, 0, 0});
  auto* camera = cam->AddComponent<engine::Camera>();
  engine::GameObject* box = world_.CreateObject("Box");
  box->transform().setPosition({1, 0, 1});
  box->AddComponent<engine::Shape>(engine::ShapeKind::Box, glm::vec3(0.8f), glm::vec4(0.9f, 0.2f, 0.2f, 1));
  engine::GameObject* hidden = world_.CreateObject("Hidden");
  hidden->transform().setPosition({-1, 0, 1});
  hidden->AddComponent<engine::Shape>(engine::ShapeKind::Box, glm::vec3(0.8f), glm::vec4(0.2f, 0.2f, 0.9f, 1));
  hidden->SetActive(false);

  const auto px = Render();
  const glm::vec3 onBox = At(px, glm::vec2(camera->WorldToScreenPoint({1, 0.4f, 1})));
  EXPECT_GT(onBox.r, 0.5f);
  EXPECT_LT(onBox.g, 0.35f);
  // Looking down, with no horizon in view, the backdrop shows where nothing stands.
  const glm::vec3 backdrop(platform::Renderer::kBackdrop);
  EXPECT_LT(glm::distance(At(px, glm::vec2(camera->WorldToScreenPoint({-1, 0.4f, 1}))), backdrop), 0.02f);
  EXPECT_LT(glm::distance(At(px, {20, 20}), backdrop), 0.02f);
}

TEST_F(RendererTest, AStripBelowTheGameIsPaintedByItsOwnPainterAndTheGameStaysAboveIt) {
  engine::GameObject* canvas = world_.CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  Image(&canvas->transform(), {270, 480}, {540, 960}, {1, 0, 0, 1});  // the whole game area red

  world_.Step(0.01f);
  const glm::ivec2 size = window_->drawableSize();
  const int rows = size.y / 10;
  platform::BottomStrip strip;
  strip.pixels = rows;
  strip.paint = [&](platform::UiPainter& p) { p.Rect({{0, 0}, renderer_->stripSize()}, {0, 0, 1, 1}); };
  renderer_->Render(world_, size, {}, strip);
  const auto rgb = renderer_->ReadPixels(size);
  auto pixel = [&](int x, int yFromBottom) {
    const uint8_t* p = &rgb[(static_cast<size_t>(size.y - 1 - yFromBottom) * size.x + x) * 3];
    return glm::vec3(p[0], p[1], p[2]) / 255.0f;
  };
  const platform::Letterbox& box = renderer_->letterbox();
  EXPECT_EQ(box.offset.y, rows);
  EXPECT_NEAR(renderer_->stripSize().y * box.scale, rows, 1e-3);
  EXPECT_LT(glm::distance(pixel(size.x / 2, rows / 2), glm::vec3(0, 0, 1)), 0.05f);        // the strip
  EXPECT_LT(glm::distance(pixel(size.x / 2, rows + 2), glm::vec3(1, 0, 0)), 0.05f);        // the game's bottom
  EXPECT_LT(glm::distance(pixel(size.x / 2, size.y - 2), glm::vec3(1, 0, 0)), 0.05f);      // and its top
}

// Two framebuffers read back as RGBA: no channel of any pixel more than rounding apart.
void ExpectAlike(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  ASSERT_EQ(a.size(), b.size());
  int far = 0;
  for (size_t i = 0; i < a.size(); ++i) far += std::abs(int(a[i]) - int(b[i])) > 2;
  EXPECT_EQ(far, 0);
}

// Labels drawn over their ink alone, and a large label's shadow drawn in its text's quad, give the
// pixels of whole line boxes with a quad for the shadow and one for the text: solid and faded labels,
// on plain ground and on a panel, their shadows reaching past the text.
TEST_F(RendererTest, LabelsOverTheirInkWithTheirShadowsInOneQuadLookAsWhenDrawnWhole) {
  const glm::ivec2 size = window_->drawableSize();
  const glm::vec2 logical(size);
  platform::TextAtlas atlas(std::filesystem::path(CELLKEEP_ASSET_DIR) / "fonts");
  ASSERT_TRUE(atlas.ok()) << atlas.problem();
  platform::UiRenderer ui(window_->es());
  auto draw = [&](bool merged, bool inkOnly) {
    glViewport(0, 0, size.x, size.y);
    glClearColor(0.2f, 0.3f, 0.4f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    platform::UiPainter p(&atlas, 1.0f);
    p.shadowsWithText = merged;
    p.inkOnly = inkOnly;
    p.Rect({{0, 300}, {logical.x, 200}}, {0.95f, 0.9f, 0.8f, 1});
    p.Label("BOARD FULL", {{20, 100}, {300, 110}}, 34, {1, 1, 1, 1});
    p.Label("208", {{20, 320}, {200, 60}}, 24, {1, 0.85f, 0.2f, 1}, engine::TextAlign::Left);
    p.Label("12 / 12", {{240, 330}, {200, 80}}, 40, {0.1f, 0.1f, 0.1f, 0.6f});
    p.Label("a cycle", {{20, 420}, {100, 30}}, 14, {0, 0, 0, 1});  // no shadow
    p.Label("   ", {{20, 460}, {100, 30}}, 30, {0, 0, 0, 1});      // no ink
    ui.Draw(p, logical, atlas.texture());
    std::vector<uint8_t> px(static_cast<size_t>(size.x) * size.y * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    float area = 0;  // of the text quads
    for (size_t q = 0; q < p.vertices().size(); q += 6)
      if (platform::UiProgramOf(p.vertices()[q]) >= platform::kUiText && platform::UiProgramOf(p.vertices()[q]) <= platform::kUiShadowed)
        area += (p.vertices()[q + 2].position.x - p.vertices()[q].position.x) *
                (p.vertices()[q + 2].position.y - p.vertices()[q].position.y);
    return std::tuple{px, p.vertices().size() / 6, area};
  };
  const auto [whole, wholeQuads, wholeArea] = draw(false, false);
  const auto [inked, inkedQuads, inkedArea] = draw(false, true);
  const auto [one, oneQuads, oneArea] = draw(true, true);
  EXPECT_EQ(inkedQuads, wholeQuads - 2);  // the blank label and its shadow are left out
  EXPECT_LT(inkedArea, wholeArea * 0.8f);
  EXPECT_EQ(oneQuads + 3, inkedQuads);  // three shadows in their texts' quads
  ExpectAlike(whole, inked);
  ExpectAlike(whole, one);
}

// The parts of bars that later opaque buttons, panels and bars hide are left out, and the picture stays
// the same: a see-through panel and a panel painted before the bar leave it whole where they lie.
TEST_F(RendererTest, BarsUnderOpaqueButtonsAreDrawnOnlyRoundThemAndLookTheSame) {
  const glm::ivec2 size = window_->drawableSize();
  const glm::vec2 logical(size);
  platform::UiPainter p(nullptr, 1.0f);
  p.Rect({{20, 300}, {120, 80}}, {0.9f, 0.2f, 0.2f, 1}, "panel");  // under the bar: hides nothing of it
  p.Rect({{0, 250}, {logical.x, 150}}, {0.07f, 0.09f, 0.15f, 0.9f}, "bar");
  p.Rect({{0.0f, 600}, {logical.x, 96}}, {0.5f, 0.5f, 0.5f, 1}, "bar");
  p.Rect({{12.5f, 269}, {184, 112}}, {1.0f, 0.55f, 0.2f, 1}, "button");
  p.Rect({{218, 269}, {300, 112}}, {0.2f, 0.8f, 0.4f, 1}, "button");
  p.Rect({{300, 560}, {200, 60}}, {0.1f, 0.1f, 0.1f, 0.55f}, "panel");  // see-through: the bar shows under it
  p.Rect({{100, 620}, {80, 60}}, {0.3f, 0.3f, 0.9f, 1}, "bar");
  std::vector<platform::UiVertex> shown;
  platform::LeaveOutHidden(p.vertices(), 1.0f, shown);
  auto barArea = [](const std::vector<platform::UiVertex>& v) {
    float area = 0;
    for (size_t q = 0; q < v.size(); q += 6)
      if (platform::UiProgramOf(v[q]) <= platform::kUiSolid)
        area += (v[q + 2].position.x - v[q].position.x) * (v[q + 2].position.y - v[q].position.y);
    return area;
  };
  // Both buttons' insides (clear of the rounded ends by their radius, 16) and the small bar come out
  // of the bars, nothing else.
  const float hidden = (184 - 32) * (112 - 2) + (300 - 32) * (112 - 2) + 80 * 60;
  EXPECT_NEAR(barArea(p.vertices()) - barArea(shown), hidden, 1.0f);

  platform::UiRenderer ui(window_->es());
  auto draw = [&](bool leaveOut) {
    glViewport(0, 0, size.x, size.y);
    glClearColor(0.2f, 0.6f, 0.3f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ui.leavesOutHidden = leaveOut;
    ui.Draw(p, logical, 0);
    std::vector<uint8_t> px(static_cast<size_t>(size.x) * size.y * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
  };
  ExpectAlike(draw(false), draw(true));
}

}  // namespace
