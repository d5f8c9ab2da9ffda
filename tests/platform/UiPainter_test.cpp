// The interface as painted quads: what the canvases hold, in the order they are seen.
#include "platform/UiPainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "engine/GameObject.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "platform/SceneRenderer.h"
#include "platform/UiRenderer.h"
#include "platform/ObjectList.h"  // tests/platform

namespace {

// Anchor and pivot are both zero, so pos is the offset of the element's lower-left corner from its
// parent's: Front at {20, 30} inside Back at {0, 0} is painted from (20, 30). The parent may be
// null, as the random-change test passes it.
engine::Image* AddImage(engine::World& w, const char* name, engine::Transform* parent, glm::vec2 pos, glm::vec2 size,
                        glm::vec4 color) {
  engine::GameObject* go = w.CreateObject(name, parent);
  auto* r = go->AddComponent<engine::RectUI>();
  r->anchor = {0, 0};
  r->anchoredPosition = pos;
  r->pivot = {0, 0};
  r->size = size;
  auto* img = go->AddComponent<engine::Image>();
  img->color = color;
  return img;
}

// The transform is returned so that it can be handed straight to AddImage as the parent.
engine::Transform* AddCanvas(engine::World& w, const char* name, int sortOrder) {
  engine::GameObject* go = w.CreateObject(name);
  go->AddComponent<engine::Canvas>()->sortOrder = sortOrder;
  return &go->transform();
}

// Colour and lower-left corner of each painted quad, in paint order.
std::vector<std::pair<glm::vec4, glm::vec2>> Paint(engine::World& w) {
  // One frame runs between building the scene and collecting it, so the quads show the state after
  // a step.
  w.Step(0.01f);
  platform::SceneDraw draw;
  platform::CollectScene(w, draw);
  platform::UiPainter painter(nullptr, 1.0f);
  platform::PaintCanvases(draw.canvases, painter);
  std::vector<std::pair<glm::vec4, glm::vec2>> out;
  // A quad is six vertices with its lower-left corner first, and the colour is read from that
  // corner alone. Three quads give 18 vertices, read at 0, 6 and 12.
  for (size_t i = 0; i < painter.vertices().size(); i += 6)
    out.push_back({painter.vertices()[i].color, painter.vertices()[i].position});
  return out;
}

// Top is created before Base but has the higher sortOrder, so painting in creation order would put
// Popup first and fail. Of the six images three must leave no quad: one with its component
// disabled, one on an inactive object and one with zero alpha.
TEST(PaintCanvases, CanvasesBySortOrderThenSceneOrderAndOnlyWhatShows) {
  engine::World w;
  engine::Transform* top = AddCanvas(w, "Top", 5);
  engine::Transform* base = AddCanvas(w, "Base", 0);
  AddImage(w, "Popup", top, {10, 10}, {50, 50}, {1, 0, 0, 1});
  engine::Image* back = AddImage(w, "Back", base, {0, 0}, {540, 960}, {0, 0, 1, 1});
  AddImage(w, "Front", &back->transform(), {20, 30}, {40, 40}, {0, 1, 0, 1});
  AddImage(w, "Disabled", base, {0, 0}, {10, 10}, {1, 1, 0, 1})->setEnabled(false);
  AddImage(w, "Inactive", base, {0, 0}, {10, 10}, {1, 0, 1, 1})->gameObject().SetActive(false);
  AddImage(w, "Clear", base, {0, 0}, {10, 10}, {1, 1, 1, 0});

  const auto quads = Paint(w);
  ASSERT_EQ(quads.size(), 3u);
  EXPECT_EQ(quads[0].first, glm::vec4(0, 0, 1, 1));  // the base canvas first, parent before child
  EXPECT_EQ(quads[1].first, glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(quads[1].second, glm::vec2(20, 30));     // placed by its RectUI
  EXPECT_EQ(quads[2].first, glm::vec4(1, 0, 0, 1));  // the higher sortOrder on top
}

// Icon has no Button of its own, so it can only be dimmed through its parent Dead. Live has the
// same colour as Dead and must come out unchanged.
TEST(PaintCanvases, ButtonsThatCannotBePressedAreDimmedWithTheirChildren) {
  engine::World w;
  engine::Transform* c = AddCanvas(w, "Canvas", 0);
  engine::Image* live = AddImage(w, "Live", c, {0, 0}, {100, 40}, {0.2f, 0.8f, 0.3f, 1});
  live->gameObject().AddComponent<engine::Button>();
  engine::Image* dead = AddImage(w, "Dead", c, {0, 50}, {100, 40}, {0.2f, 0.8f, 0.3f, 1});
  dead->gameObject().AddComponent<engine::Button>()->interactable = false;
  AddImage(w, "Icon", &dead->transform(), {0, 0}, {20, 20}, {1, 0.8f, 0.2f, 1});

  const auto quads = Paint(w);
  ASSERT_EQ(quads.size(), 3u);
  EXPECT_EQ(quads[0].first, live->color);
  auto brightness = [](glm::vec4 v) { return v.r + v.g + v.b; };
  // The bound leaves the exact shade open. Dead sums to 1.3, so its quad must stay under 0.975,
  // and Icon sums to 2.0, so its quad must stay under 1.5.
  EXPECT_LT(brightness(quads[1].first), brightness(dead->color) * 0.75f);
  EXPECT_LT(brightness(quads[2].first), brightness({1, 0.8f, 0.2f, 1}) * 0.75f);
  // Dimming changes the colour but not the alpha, or a blocked button would turn see-through.
  EXPECT_EQ(quads[1].first.a, 1.0f);
}

// Ring is first under the canvas with a fill of 0, and Grow is 40 by 20 at a scale of 1.5. The
// only quad left must be 60 by 30 around an unmoved centre, which puts its lower-left corner 30
// and 15 from that centre.
TEST(PaintCanvases, AnEmptyFillDrawsNothingAndAScaledElementGrowsAboutItsPivot) {
  engine::World w;
  engine::Transform* c = AddCanvas(w, "Canvas", 0);
  engine::Image* ring = AddImage(w, "Ring", c, {0, 0}, {40, 40}, {1, 1, 1, 1});
  ring->fillMethod = engine::FillMethod::Radial360;
  ring->setFillAmount(0);
  engine::Image* grow = AddImage(w, "Grow", c, {100, 100}, {40, 20}, {0, 0, 0, 1});
  grow->gameObject().GetComponent<engine::RectUI>()->pivot = {0.5f, 0.5f};
  grow->transform().setLocalScale(glm::vec3(1.5f));

  w.Step(0.01f);
  platform::SceneDraw draw;
  platform::CollectScene(w, draw);
  platform::UiPainter painter(nullptr, 1.0f);
  platform::PaintCanvases(draw.canvases, painter);
  ASSERT_EQ(painter.vertices().size(), 6u);
  const engine::ScreenRect r = grow->gameObject().GetComponent<engine::RectUI>()->screenRect();
  // With the pivot in the middle, scaling leaves the centre where it was, so this point is right
  // whether or not screenRect() counts the scale.
  const glm::vec2 centre = r.min + r.size * 0.5f;
  EXPECT_EQ(painter.vertices()[0].position, centre - glm::vec2(30, 15));
  // The vertex carries its quad's size in rect, here the scaled width: 40 * 1.5 = 60.
  EXPECT_EQ(painter.vertices()[0].rect.x, 60.0f);
}

}  // namespace

#include "platform/AdPlaceholder.h"

namespace {

// One painter takes both PaintAd calls. The first must leave it empty, or vertex 0 would not
// belong to the ad's own first quad further down.
TEST(AdPlaceholder, CoversTheGameWhileAnAdShowsAndItsCloseControlCloses) {
  const glm::vec2 screen{540, 960};
  platform::UiPainter painter(nullptr, 1.0f);
  platform::PaintAd(painter, {}, screen);
  EXPECT_TRUE(painter.vertices().empty());  // nothing over the game without an ad

  // The first member says that a full ad is showing and the last that there is a banner.
  const platform::AdView ad{true, "interstitial", 2.5f, false};
  platform::PaintAd(painter, ad, screen);
  ASSERT_FALSE(painter.vertices().empty());
  EXPECT_EQ(painter.vertices()[0].position, glm::vec2(0, 0));  // the first quad is the whole screen
  // Vertices 0 and 2 are opposite corners of a quad, so the two checks together prove that it
  // spans the screen.
  EXPECT_EQ(painter.vertices()[2].position, screen);
  EXPECT_GT(painter.vertices()[0].color.a, 0.9f);

  // The tap is tried at the middle of the close control, at the middle of the screen, and at that
  // same point with no ad, where it must count for nothing.
  const engine::ScreenRect close = platform::AdCloseRect(screen);
  EXPECT_EQ(platform::TapOnAd(ad, close.min + close.size * 0.5f, screen), platform::AdTap::Close);
  EXPECT_EQ(platform::TapOnAd(ad, {270, 480}, screen), platform::AdTap::Click);
  EXPECT_EQ(platform::TapOnAd({}, {270, 480}, screen), platform::AdTap::None);
}

TEST(AdPlaceholder, TheBannerHasAStripBelowTheGameAndPaintsNothingOverIt) {
  const glm::vec2 screen{540, 960};
  const platform::AdView banner{false, "", 0, true};
  platform::UiPainter painter(nullptr, 1.0f);
  platform::PaintAd(painter, banner, screen);
  EXPECT_TRUE(painter.vertices().empty());  // no part of the game is covered

  // The strip is the banner's height at the game's scale; none without a banner or under a full ad.
  EXPECT_EQ(platform::BannerStripPixels(banner, {540, 960}, screen), 56);
  // The window is twice the game's 540 by 960, so the strip doubles from 56 to 112 pixels.
  EXPECT_EQ(platform::BannerStripPixels(banner, {1080, 1920}, screen), 112);
  EXPECT_EQ(platform::BannerStripPixels({}, {540, 960}, screen), 0);
  // Both flags are set here: the full ad takes precedence and the banner loses its strip.
  EXPECT_EQ(platform::BannerStripPixels({true, "interstitial", 1, true}, {540, 960}, screen), 0);

  // Painted in its strip, the banner lies wholly inside it, centred.
  const glm::vec2 strip{573, 59};
  // The painter is still empty, as checked above, so the vertices measured below are the banner's
  // alone.
  platform::PaintBanner(painter, strip);
  ASSERT_FALSE(painter.vertices().empty());
  // The bounds start inside out, so the first vertex sets both of them and the loop ends with the
  // box around all the quads.
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (const auto& v : painter.vertices()) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  EXPECT_GE(lo.x, 0);
  EXPECT_GE(lo.y, 0);
  EXPECT_LE(hi.x, strip.x);
  EXPECT_LE(hi.y, strip.y);
  // The left margin is lo.x and the right one is strip.x - hi.x. They are equal exactly when lo.x
  // + hi.x is the strip's width, and likewise for the height.
  EXPECT_NEAR(lo.x + hi.x, strip.x, 1e-3);
  EXPECT_NEAR(lo.y + hi.y, strip.y, 1e-3);
}

// FeedAd passes the queued pointer events to the ad's own input and lets go of the game's. A tap
// is reported on the release, and a press and release queued together are spread over two calls,
// so the first call returns None.
TEST(AdPlaceholder, APressAndItsReleaseInLaterFramesAreATapOnTheAdWhileTheGameSeesNothingHeld) {
  const glm::vec2 screen{540, 960};
  const platform::AdView ad{true, "interstitial", 1, false};
  const engine::ScreenRect close = platform::AdCloseRect(screen);
  const glm::vec2 onClose = close.min + close.size * 0.5f;
  platform::PointerFeed pointer;
  engine::Input adInput, game;
  game.Set({100, 100}, true);  // the game had the pointer down when the ad came up

  // A click: press and release arrive within one window poll, as a quick click does.
  pointer.Press(onClose);
  pointer.Release(onClose);
  EXPECT_EQ(platform::FeedAd(pointer, adInput, game, ad, screen), platform::AdTap::None);  // pressed
  EXPECT_TRUE(game.released);  // the game saw its pointer let go
  EXPECT_FALSE(game.held);
  EXPECT_EQ(platform::FeedAd(pointer, adInput, game, ad, screen), platform::AdTap::Close);  // released
  EXPECT_FALSE(game.held);
  EXPECT_FALSE(game.pressed);

  // A slower tap on the ad itself, over several frames.
  pointer.Press({270, 480});
  EXPECT_EQ(platform::FeedAd(pointer, adInput, game, ad, screen), platform::AdTap::None);
  // A call with no new event while the pointer is down must not count as a tap.
  EXPECT_EQ(platform::FeedAd(pointer, adInput, game, ad, screen), platform::AdTap::None);
  EXPECT_FALSE(game.held);
  pointer.Release({270, 480});
  EXPECT_EQ(platform::FeedAd(pointer, adInput, game, ad, screen), platform::AdTap::Click);
}

// A tap needs both its press and its release to reach the ad. Here the press went to the game's
// input, so the release alone must give None, and the second call makes sure that nothing arrives
// a frame late.
TEST(AdPlaceholder, ReleasingAPressMadeBeforeTheAdCameUpIsNoTapOnIt) {
  const glm::vec2 screen{540, 960};
  const platform::AdView ad{true, "interstitial", 1, false};
  platform::PointerFeed pointer;
  engine::Input adInput, game;
  pointer.Press({270, 480});
  // Applying the feed to the game uses up the press, which leaves only the release for FeedAd.
  pointer.Apply(game);  // a drag in the game...
  ASSERT_TRUE(game.held);
  pointer.Release({270, 480});  // ...let go over the ad that has just come up
  EXPECT_EQ(platform::FeedAd(pointer, adInput, game, ad, screen), platform::AdTap::None);
  EXPECT_EQ(platform::FeedAd(pointer, adInput, game, ad, screen), platform::AdTap::None);
}

}  // namespace

namespace {

// A quad of the painter's kind with its look chosen by program (0 a rounded panel, 1 plain, 2 text),
// tagged with its painting index in colour.r.
void AddQuad(std::vector<platform::UiVertex>& v, int program, glm::vec2 lo, glm::vec2 size, int index,
             float alpha = 1) {
  // The first number of the vertex's look is what tells the three kinds apart, and UiProgramOf has
  // to find the program from the vertex alone.
  const float look = program == 1 ? 0.0f : program == 2 ? 8.0f : 1.0f;
  const glm::vec2 hi = lo + size;
  // Two triangles share the diagonal from lo to hi. The tests read a quad's bounds from corners 0
  // and 2, so this order must stay.
  const glm::vec2 corners[6] = {lo, {hi.x, lo.y}, hi, lo, hi, {lo.x, hi.y}};
  for (const glm::vec2& c : corners)
    v.push_back({c, {0, 0}, {0, 0}, {static_cast<float>(index), 0, 0, alpha}, {look, 0, 1, 0}, {size, 0, 0}});
}

// Batching may move a quad only past quads it does not touch. Forty rounds of 5 to 122 random
// quads check that the runs cover the output without gaps, that no quad is lost or doubled, and
// that overlapping quads keep their order. The fixed seed makes a failing round repeatable.
TEST(BatchUiQuads, QuadsThatShareAPixelKeepTheirOrderAndEveryQuadIsDrawnOnceInARunOfItsProgram) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(0, 500), len(4, 120);
  for (int round = 0; round < 40; ++round) {
    std::vector<platform::UiVertex> painted;
    const int n = 5 + round * 3;
    for (int i = 0; i < n; ++i) AddQuad(painted, static_cast<int>(rng() % 3), {pos(rng), pos(rng)}, {len(rng), len(rng)}, i);
    platform::UiBatches out;
    platform::BatchUiQuads(painted, out);
    ASSERT_EQ(out.vertices.size(), painted.size());
    std::vector<int> at(n, -1);  // where each painted quad is drawn
    size_t next = 0;
    for (const platform::UiRun& run : out.runs) {
      // Each run must begin where the one before it ended, so the runs neither overlap nor skip
      // vertices.
      ASSERT_EQ(run.first, next);
      next += run.count;
      for (size_t q = run.first; q < run.first + run.count; q += 6) {
        const int index = static_cast<int>(out.vertices[q].color.r);
        // The output is as long as the input, so if no quad appears twice, none can be missing
        // either.
        ASSERT_EQ(at[index], -1) << "drawn twice";
        at[index] = static_cast<int>(q / 6);
        EXPECT_EQ(platform::UiProgramOf(out.vertices[q]), run.program);
        // All six vertices are compared, since a quad must move as a whole.
        for (int k = 0; k < 6; ++k) EXPECT_EQ(out.vertices[q + k].position, painted[index * 6 + k].position);
      }
    }
    ASSERT_EQ(next, out.vertices.size());
    for (int a = 0; a < n; ++a)
      for (int b = a + 1; b < n; ++b) {
        const glm::vec2 alo = painted[a * 6].position, ahi = painted[a * 6 + 2].position;
        const glm::vec2 blo = painted[b * 6].position, bhi = painted[b * 6 + 2].position;
        // The comparisons include equality, so quads that only share an edge count as overlapping:
        // one ending at x = 100 and one starting there must keep their order.
        const bool overlap = alo.x <= bhi.x && blo.x <= ahi.x && alo.y <= bhi.y && blo.y <= ahi.y;
        if (overlap) {
          EXPECT_LT(at[a], at[b]) << "quads " << a << " and " << b << " overlap";
        }
      }
  }
}

// Eleven quads are painted with the program changing nearly every time, yet five runs are enough,
// because the four panels do not touch one another and neither do the labels.
TEST(BatchUiQuads, LabelsOnPanelsSideBySideTakeOneRunPerProgram) {
  // A bar under four buttons, each with its label: painted bar, panel, text, panel, text, ...
  std::vector<platform::UiVertex> painted;
  AddQuad(painted, 1, {0, 0}, {540, 150}, 0);
  for (int i = 0; i < 4; ++i) {
    // The panels start at x = 10, 140, 270 and 400 and are 120 wide, which leaves gaps of 10. Each
    // label lies inside its own panel, so all the panels can be drawn before all the labels.
    AddQuad(painted, 0, {10.0f + i * 130, 20}, {120, 100}, 1 + 2 * i);
    AddQuad(painted, 2, {20.0f + i * 130, 50}, {100, 30}, 2 + 2 * i);
  }
  // A see-through veil over everything and a label on it: they must come after all of the above.
  AddQuad(painted, 1, {0, 0}, {540, 960}, 9, 0.5f);
  // This label cannot join the earlier text run: it lies on the veil, and the veil must follow the
  // other labels.
  AddQuad(painted, 2, {200, 400}, {140, 30}, 10);
  platform::UiBatches out;
  platform::BatchUiQuads(painted, out);
  std::vector<int> programs;
  for (const platform::UiRun& run : out.runs) programs.push_back(run.program);
  // Vertex 6 is the first one of the second quad, which is the first panel.
  const int panel = platform::UiProgramOf(painted[6]);
  // The opaque bar is written unblended, the veil blended.
  const int solid = platform::kUiSolid, plain = platform::kUiPlain, text = platform::kUiText;
  EXPECT_EQ(programs, (std::vector<int>{solid, panel, text, plain, text}));
}

}  // namespace

namespace {

// The interface as a walk down from each canvas paints it.
struct UiWalk {
  platform::UiPainter& painter;
  // An object's own images come before its children, so children lie on top. dim is passed by
  // value: a blocked button darkens itself and everything under it but not its siblings. The walk
  // does not stop at a canvas nested under another.
  void Visit(engine::GameObject& go, bool dim) {
    // An inactive or destroyed object hides its whole subtree, so the walk turns back here.
    if (!go.activeSelf() || go.destroyed()) return;
    auto* rect = go.GetComponent<engine::RectUI>();
    if (auto* button = go.GetComponent<engine::Button>())
      if (!button->interactable || !button->enabled()) dim = true;
    // Without a RectUI the object paints nothing itself, but its children are still visited.
    if (rect) {
      const engine::ScreenRect r = rect->screenRect();
      // An object can hold more than one Image, as the random test makes some do, so every
      // component is tried in order.
      for (int i = 0; i < go.componentCount(); ++i)
        if (auto* img = dynamic_cast<engine::Image*>(go.component(i)); img && img->enabled()) {
          glm::vec4 c = img->color;
          // The colour goes 60 % of the way to its own grey and is then scaled by 0.6. {1, 0.8,
          // 0.2} has the grey 0.667 and becomes about {0.48, 0.43, 0.29}, a sum of 1.2 instead of
          // 2.0.
          if (dim) c = {glm::mix(glm::vec3(c), glm::vec3((c.r + c.g + c.b) / 3.0f), 0.6f) * 0.6f, c.a};
          painter.Rect(r, c, img->sprite, {img->fillMethod, img->fill(), img->fillClockwise, img->fillOrigin});
        }
    }
    for (int i = 0; i < go.transform().childCount(); ++i) Visit(go.transform().child(i)->gameObject(), dim);
  }
};

// After each round of random changes PaintCanvases must give the same vertices as the plain walk,
// so anything it carries over from an earlier state of the scene would show up as a difference.
TEST(PaintCanvases, PaintsWhatAWalkDownEachCanvasFindsAfterRandomChanges) {
  std::mt19937 rng(5);
  // Gives 0 to n - 1. n must be above zero, because it is the divisor.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  engine::World w;
  std::vector<engine::GameObject*> objects;
  auto add = [&] {
    // The empty check comes first so that pick is not called with 0. About one object in six gets
    // no parent even when others exist.
    engine::Transform* parent = objects.empty() || pick(6) == 0 ? nullptr : &objects[pick(static_cast<int>(objects.size()))]->transform();
    engine::GameObject* go;
    if (pick(8) == 0) {
      go = &AddCanvas(w, "Canvas", pick(3))->gameObject();
      if (parent) go->transform().setParent(parent);
    } else {
      go = &AddImage(w, "Image", parent, {pick(500), pick(900)}, {1 + pick(80), 1 + pick(80)},
                     {pick(10) / 10.0f, 0.5f, 0.5f, 1})->gameObject();
      if (pick(4) == 0) go->AddComponent<engine::Button>()->interactable = pick(2) == 0;
      if (pick(6) == 0) go->AddComponent<engine::Image>()->color = {0, 0, 1, 1};
    }
    objects.push_back(go);
  };
  for (int i = 0; i < 50; ++i) add();
  for (int round = 0; round < 30; ++round) {
    for (int change = 0; change < 5; ++change) {
      engine::GameObject* go = objects[pick(static_cast<int>(objects.size()))];
      switch (pick(6)) {
        case 0: go->SetActive(!go->activeSelf()); break;
        case 1:
          // Component 0 is left alone, and the count check keeps the argument of pick above zero.
          if (go->componentCount() > 1) go->component(1 + pick(go->componentCount() - 1))->setEnabled(pick(2) == 0);
          break;
        case 2: {
          engine::GameObject* p = objects[pick(static_cast<int>(objects.size()))];
          bool below = false;
          // Climbs from the new parent to the root. Meeting go on the way means that p is go or
          // lies under it, and reparenting would then close a loop.
          for (engine::Transform* t = &p->transform(); t; t = t->parent()) below = below || t == &go->transform();
          if (!below) go->transform().setParent(&p->transform());
          break;
        }
        case 3:
          if (auto* b = go->GetComponent<engine::Button>()) b->interactable = !b->interactable;
          break;
        case 4:
          // The pointers leave the list before the objects are destroyed, or a later change could
          // pick a dead one.
          platformtest::ForgetWithEverythingUnder(objects, go);
          w.Destroy(go);
          break;
        default: add(); break;
      }
    }
    w.Step(0.01f);
    if (objects.empty()) add();
    platform::SceneDraw draw;
    platform::CollectScene(w, draw);
    platform::UiPainter got(nullptr, 1.0f), want(nullptr, 1.0f);
    platform::PaintCanvases(draw.canvases, got);
    std::vector<engine::Canvas*> order = draw.canvases;
    // The sort must be stable: sortOrder is only 0, 1 or 2 here, so ties are common and have to
    // stay in scene order.
    std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->sortOrder < b->sortOrder; });
    UiWalk walk{want};
    for (engine::Canvas* c : order) walk.Visit(c->gameObject(), false);
    // Equal sizes are asserted first so that the comparison below stays inside both buffers.
    ASSERT_EQ(got.vertices().size(), want.vertices().size()) << "round " << round;
    // An empty vector may return a null data(), which memcmp must not be given even for zero
    // bytes.
    if (!got.vertices().empty()) {
      // Comparing bytes covers every vertex field, so the dimming in UiWalk has to match the
      // painter's to the last bit.
      EXPECT_EQ(std::memcmp(got.vertices().data(), want.vertices().data(), got.vertices().size() * sizeof(platform::UiVertex)), 0)
          << "round " << round;
    }
  }
}

}  // namespace
