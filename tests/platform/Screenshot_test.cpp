// The game in a real window: the program saves screenshots, and the pixels must show the board,
// the knights and the interface labels where the game's camera and layout put them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "app/Application.h"
#include "app/GameScene.h"
#include "board/Cell.h"
#include "board/CellDataFile.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Shape.h"
#include "engine/ShapeGroup.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "platform/PngFile.h"
#include "platform/Renderer.h"
#include "ui/SafeArea.h"
#include "units/Hero.h"

namespace {

namespace fs = std::filesystem;

// Runs the program itself: under the X server of the session, else a private virtual one, else
// SDL's offscreen video driver.
int RunGame(const fs::path& dataDir, const fs::path& png, double after, glm::ivec2 size = {540, 960}) {
  const std::string w = std::to_string(size.x), h = std::to_string(size.y);
  std::string cmd = std::string(CELLKEEP_BINARY) + " --data-dir '" + dataDir.string() + "' --screenshot '" +
                    png.string() + "' --after " + std::to_string(after) + " --size " + w + " " + h;
  const bool display = std::getenv("DISPLAY") && *std::getenv("DISPLAY");
  if (!display) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") == 0)
      cmd = "xvfb-run -a -s '-screen 0 " + w + "x" + h + "x24' " + cmd;
    else
      cmd = "SDL_VIDEODRIVER=offscreen " + cmd;
  }
  return std::system(("CELLKEEP_QUIET=1 " + cmd + " 2>/dev/null").c_str());
}

glm::vec3 Rgb(const uint8_t* p) { return glm::vec3(p[0], p[1], p[2]) / 255.0f; }
glm::vec3 Chroma(glm::vec3 c) { return c / std::max(c.r + c.g + c.b, 1e-4f); }

class Screenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("cellkeep-shot-" + std::to_string(rd()));
    fs::create_directories(dir_ / "data");
  }
  void TearDown() override {
    app_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  RgbImage Shoot(const std::string& name, glm::ivec2 size = {540, 960}) {
    const fs::path png = dir_ / name;
    EXPECT_EQ(RunGame(dir_ / "data", png, 3.0, size), 0);
    std::string why;
    auto img = ReadStoredPng(png, &why);
    EXPECT_TRUE(img) << why;
    if (!img) return {};
    EXPECT_EQ(img->width, size.x);
    EXPECT_EQ(img->height, size.y);
    return *img;
  }

  Application& App() {
    if (!app_) {
      AppOptions o;
      o.dataDir = dir_ / "data";
      app_ = std::make_unique<Application>(o);
    }
    return *app_;
  }

  // The same game, in this process, on the same data folder: where things are, not what they look like.
  engine::World& Scene() {
    App().Launch(kGameScene);
    for (int f = 0; f < 5; ++f) App().Step(1.0f / 60);
    return App().world();
  }

  // Every interface rect that is drawn over the world.
  static std::vector<engine::ScreenRect> Covered(engine::World& w) {
    std::vector<engine::ScreenRect> out;
    for (engine::Image* img : w.FindObjectsOfType<engine::Image>())
      if (img->isActiveAndEnabled() && img->color.a > 0.01f)
        if (auto* r = img->gameObject().GetComponent<engine::RectUI>()) out.push_back(r->screenRect());
    for (engine::Text* t : w.FindObjectsOfType<engine::Text>())
      if (t->isActiveAndEnabled() && !t->text.empty())
        if (auto* r = t->gameObject().GetComponent<engine::RectUI>()) out.push_back(r->screenRect());
    return out;
  }

  static bool Clear(const std::vector<engine::ScreenRect>& covered, glm::vec2 p, float margin) {
    if (p.x < margin || p.y < margin || p.x > 540 - margin || p.y > 960 - margin) return false;
    for (const auto& r : covered)
      if (p.x >= r.min.x - margin && p.y >= r.min.y - margin && p.x <= r.min.x + r.size.x + margin &&
          p.y <= r.min.y + r.size.y + margin)
        return false;
    return true;
  }

  // No other shape's screen bounds, nearer to the camera, reach over the point (a monster, a mill).
  static bool Unblocked(engine::World& w, engine::Camera& cam, glm::vec2 p, engine::GameObject& target) {
    const float depth = cam.WorldToScreenPoint(target.transform().position()).z;
    // every drawn primitive: the Shapes and the parts of the shape groups
    struct Drawn {
      engine::GameObject* go;
      glm::mat4 m;
      glm::vec3 size;
      engine::ShapeKind kind;
    };
    std::vector<Drawn> drawn;
    for (engine::Shape* s : w.FindObjectsOfType<engine::Shape>())
      if (s->isActiveAndEnabled())
        drawn.push_back({&s->gameObject(), s->transform().localToWorld(), s->size, s->kind});
    std::vector<glm::mat4> placed;
    for (engine::ShapeGroup* g : w.FindObjectsOfType<engine::ShapeGroup>())
      if (g->isActiveAndEnabled()) {
        g->WorldMatrices(g->transform().localToWorld(), placed);
        for (size_t i = 0; i < g->parts.size(); ++i)
          if (g->parts[i].color.a > 0) drawn.push_back({&g->gameObject(), placed[i], g->parts[i].size, g->parts[i].kind});
      }
    for (const Drawn& d : drawn) {
      engine::GameObject& go = *d.go;
      if (&go == &target || go.name() == "Ground" || go.name().rfind("BoardRim", 0) == 0) continue;
      if (d.kind == engine::ShapeKind::Blob) continue;  // a shadow on the board hides nothing
      if (go.transform().parent() && &go.transform().parent()->gameObject() == &target) continue;
      glm::vec2 lo{1e9f}, hi{-1e9f};
      float nearest = 1e9f;
      for (int k = 0; k < 8; ++k) {
        const glm::vec3 corner((k & 1) - 0.5f, ((k >> 1) & 1) - 0.5f, ((k >> 2) & 1) - 0.5f);
        const glm::vec3 sp = cam.WorldToScreenPoint(glm::vec3(d.m * glm::vec4(corner * d.size, 1)));
        lo = glm::min(lo, glm::vec2(sp));
        hi = glm::max(hi, glm::vec2(sp));
        nearest = std::min(nearest, sp.z);
      }
      if (nearest < depth && p.x >= lo.x - 2 && p.y >= lo.y - 2 && p.x <= hi.x + 2 && p.y <= hi.y + 2) return false;
    }
    return true;
  }

  // The pixels of the label's colour inside its rect: their bounds must sit where its alignment puts
  // the text, and the label must show something at all.
  // offset and scale: where the logical screen sits in the image (letterboxed windows).
  static void ExpectLabelDrawn(const RgbImage& img, engine::World& w, const std::string& path,
                               glm::vec2 offset = {0, 0}, float scale = 1) {
    engine::GameObject* go = w.Find(path);
    ASSERT_NE(go, nullptr) << path;
    auto* text = go->GetComponent<engine::Text>();
    engine::ScreenRect r = go->GetComponent<engine::RectUI>()->screenRect();
    r.min = r.min * scale + offset;
    r.size *= scale;
    glm::ivec2 lo{100000}, hi{-1};
    int count = 0;
    for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.min.y + r.size.y); ++y)
      for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.min.x + r.size.x); ++x) {
        if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
        if (glm::distance(Rgb(img.AtBottomLeft(x, y)), glm::vec3(text->color)) > 0.12f) continue;
        ++count;
        lo = glm::min(lo, glm::ivec2(x, y));
        hi = glm::max(hi, glm::ivec2(x, y));
      }
    ASSERT_GT(count, 20 * scale * scale) << path << " \"" << text->text << "\" shows no text in its rect";
    const float midY = (lo.y + hi.y) * 0.5f;
    EXPECT_NEAR(midY, r.min.y + r.size.y * 0.5f, 6 * scale + 1) << path;
    if (text->alignment == engine::TextAlign::Left) {
      EXPECT_NEAR(lo.x, r.min.x, 6 * scale + 1) << path;
    } else if (text->alignment == engine::TextAlign::Center) {
      EXPECT_NEAR((lo.x + hi.x) * 0.5f, r.min.x + r.size.x * 0.5f, 6 * scale + 1) << path;
    }
  }

  fs::path dir_;
  std::unique_ptr<Application> app_;
};

TEST_F(Screenshot, AFreshGameShowsTheBoardUnderTheCameraAndTheHudLabels) {
  const RgbImage img = Shoot("fresh.png");
  ASSERT_FALSE(img.rgb.empty());
  engine::World& w = Scene();
  engine::Camera* cam = w.mainCamera();
  ASSERT_NE(cam, nullptr);
  const auto covered = Covered(w);

  // Free tiles face straight up, so all share one light: pixel = tile colour * light, per channel.
  struct Sample {
    glm::vec3 colour, pixel;
  };
  std::vector<Sample> tiles;
  for (Cell* c : w.FindObjectsOfType<Cell>()) {
    if (c->Item() != CELL_ITEM::NONE || c->Tag() != CELL_GRID_TYPE::ACTIVE) continue;
    const glm::vec3 top = c->transform().position() + glm::vec3(0, 0.05f, 0);
    const glm::vec2 p(cam->WorldToScreenPoint(top));
    if (!Clear(covered, p, 4) || !Unblocked(w, *cam, p, c->gameObject())) continue;
    tiles.push_back({glm::vec3(c->gameObject().GetComponent<engine::Shape>()->color),
                     Rgb(img.AtBottomLeft(static_cast<int>(p.x), static_cast<int>(p.y)))});
  }
  ASSERT_GE(tiles.size(), 6u);
  // The light, per channel, as the median over the tiles: a tile hidden behind a monster does not move it.
  glm::vec3 light(0);
  for (int ch = 0; ch < 3; ++ch) {
    std::vector<float> v;
    for (const auto& t : tiles) v.push_back(t.pixel[ch] / t.colour[ch]);
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    light[ch] = v[v.size() / 2];
  }
  for (int ch = 0; ch < 3; ++ch) {
    EXPECT_GT(light[ch], 0.5f);
    EXPECT_LT(light[ch], 1.6f);
  }
  int light_tiles = 0, dark_tiles = 0;
  for (const auto& t : tiles) {
    const glm::vec3 expected = t.colour * light;
    const glm::vec3 off = glm::abs(t.pixel - expected) / expected;
    EXPECT_LT(std::max({off.r, off.g, off.b}), 0.05f)
        << "tile " << t.colour.r << "," << t.colour.g << "," << t.colour.b << " seen as " << t.pixel.r << ","
        << t.pixel.g << "," << t.pixel.b;
    (t.colour.g > 0.7f ? light_tiles : dark_tiles)++;
  }
  EXPECT_GT(light_tiles, 0);  // both shades of the checkerboard were sampled, and they differ by
  EXPECT_GT(dark_tiles, 0);   // less than twice the tolerance: a misplaced sample cannot pass both

  ExpectLabelDrawn(img, w, "Canvas/MainPanel/TopBar/CoinCounter/Text");
  ExpectLabelDrawn(img, w, "Canvas/MainPanel/TopBar/KnightsPanel/ZereriOnGroundTXT");
  ExpectLabelDrawn(img, w, "Canvas/MainPanel/BottomBar/ZereriBuyBTN/Label");
  ExpectLabelDrawn(img, w, "Canvas/MainPanel/BottomBar/ZereriBuyBTN/PriceRow/ZereriCostTXT");
}

// Phones, tablets and landscape windows: the game fills the window (no bar anywhere along its edges)
// and the HUD's labels are drawn where its canvas puts them, at the window's scale.
TEST_F(Screenshot, WindowsOfOtherShapesFillTheWindowWithoutBars) {
  for (glm::ivec2 window : {glm::ivec2(400, 960), glm::ivec2(960, 540), glm::ivec2(768, 1024)}) {
    SCOPED_TRACE(std::to_string(window.x) + "x" + std::to_string(window.y));
    const RgbImage img = Shoot("sized.png", window);
    ASSERT_FALSE(img.rgb.empty());
    int bars = 0;
    for (int x = 0; x < window.x; x += 7)
      for (int y : {0, window.y - 1})
        bars += glm::distance(Rgb(img.AtBottomLeft(x, y)), glm::vec3(platform::Renderer::kBars)) < 0.02f;
    for (int y = 0; y < window.y; y += 7)
      for (int x : {0, window.x - 1})
        bars += glm::distance(Rgb(img.AtBottomLeft(x, y)), glm::vec3(platform::Renderer::kBars)) < 0.02f;
    EXPECT_EQ(bars, 0) << "pixels of the bars' colour along the window's edges";
    AppOptions o;
    o.dataDir = dir_ / "data";
    o.screen = SafeArea::CanvasFor(window);
    app_ = std::make_unique<Application>(o);
    engine::World& w = Scene();
    const float scale = SafeArea::PixelsPerUnit(window);
    ExpectLabelDrawn(img, w, "Canvas/MainPanel/TopBar/CoinCounter/Text", {0, 0}, scale);
    ExpectLabelDrawn(img, w, "Canvas/MainPanel/BottomBar/ZereriBuyBTN/Label", {0, 0}, scale);
    App().Quit();
    app_.reset();
  }
}

TEST_F(Screenshot, KnightsPlantedInTheStoreStandOnTheirCells) {
  const RgbImage fresh = Shoot("fresh.png");
  ASSERT_FALSE(fresh.rgb.empty());
  // Plant knights of three looks on free cells, as a save-editing tool would.
  std::vector<int> cells;
  {
    engine::World& w = Scene();
    for (Cell* c : w.FindObjectsOfType<Cell>())
      if (c->Item() == CELL_ITEM::NONE && c->Tag() == CELL_GRID_TYPE::ACTIVE) cells.push_back(c->Index);
    App().Quit();
  }
  ASSERT_GE(cells.size(), 3u);
  const int powers[] = {5, 4, 2};
  for (int k = 0; k < 3; ++k) {
    CellDataFile record;
    record.GridType = CELL_GRID_TYPE::ACTIVE;
    record.GridItem = CELL_ITEM::PLAYER;
    record.HeroPower = powers[k];
    App().prefs().SetString("Level_1_" + std::to_string(cells[k]), ToJson(record));
  }
  App().prefs().Flush();
  app_.reset();

  const RgbImage img = Shoot("knights.png");
  ASSERT_FALSE(img.rgb.empty());
  engine::World& w = Scene();
  engine::Camera* cam = w.mainCamera();
  const auto covered = Covered(w);
  int seen = 0;
  for (Hero* h : w.FindObjectsOfType<Hero>()) {
    // the armour and the belt's trim, in the colours of its power
    const engine::ShapePart* head = nullptr;
    const engine::ShapePart* belt = nullptr;
    engine::GameObject* visual = h->m_Visual;
    ASSERT_NE(visual, nullptr);
    if (auto* parts = visual->GetComponent<engine::ShapeGroup>()) {
      head = parts->Find("Body");
      belt = parts->Find("Belt");
    }
    ASSERT_NE(head, nullptr);
    ASSERT_NE(belt, nullptr);
    const glm::vec3 colour(head->color);
    const glm::vec3 trim(belt->color);
    const glm::vec2 p(cam->WorldToScreenPoint(glm::vec3(visual->transform().localToWorld() * head->localMatrix()[3])));
    if (!Clear(covered, p, 3)) continue;  // its power badge is drawn over it
    // The knight bobs and turns while it works, and its head, shield and cape hide parts of the armour:
    // look in a small square around the projected centre (a warm sun and a blue sky shift the hues a
    // little: a looser match than the tiles').
    bool found = false, before = false;
    for (int dy = -12; dy <= 12; ++dy)
      for (int dx = -12; dx <= 12; ++dx) {
        const int x = static_cast<int>(p.x) + dx, y = static_cast<int>(p.y) + dy;
        const glm::vec3 now = Chroma(Rgb(img.AtBottomLeft(x, y))), then = Chroma(Rgb(fresh.AtBottomLeft(x, y)));
        found |= glm::distance(now, Chroma(colour)) < 0.07f || glm::distance(now, Chroma(trim)) < 0.07f;
        before |= glm::distance(then, Chroma(colour)) < 0.04f || glm::distance(then, Chroma(trim)) < 0.04f;
      }
    EXPECT_TRUE(found) << h->gameObject().name() << " at " << p.x << "," << p.y;
    EXPECT_FALSE(before) << "the colour of " << h->gameObject().name() << " was there before it";
    ++seen;
  }
  EXPECT_GE(seen, 1) << "every planted knight is hidden under the interface";
  ExpectLabelDrawn(img, w, "Canvas/MainPanel/TopBar/KnightsPanel/ZereriOnGroundTXT");
  EXPECT_EQ(w.Find("Canvas/MainPanel/TopBar/KnightsPanel/ZereriOnGroundTXT")->GetComponent<engine::Text>()->text.substr(0, 1),
            "3");
}

}  // namespace
