#include "engine/UI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "engine/World.h"

namespace engine {
namespace {

constexpr float kEps = 1e-3f;

class UITest : public ::testing::Test {
 protected:
  World world;  // 540 x 960
  GameObject* canvas = world.CreateObject("Canvas");
  UITest() { canvas->AddComponent<Canvas>(); }
  RectUI* Make(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
               glm::vec2 pivot = glm::vec2(0.5f)) {
    GameObject* g = world.CreateObject(name, parent ? parent : &canvas->transform());
    auto* r = g->AddComponent<RectUI>();
    r->anchor = anchor;
    r->anchoredPosition = pos;
    r->size = size;
    r->pivot = pivot;
    return r;
  }
};

TEST_F(UITest, RectsSitOnTheirParentsAnchor) {
  // bottom-right corner panel, pivot at its own bottom-right, 20 px in from the edges
  RectUI* panel = Make("Panel", nullptr, {1, 0}, {-20, 20}, {200, 100}, {1, 0});
  EXPECT_NEAR(panel->screenPosition().x, 540 - 20 - 100, kEps);
  EXPECT_NEAR(panel->screenPosition().y, 20 + 50, kEps);
  // a child anchored to the panel's top-left
  RectUI* icon = Make("Icon", &panel->transform(), {0, 1}, {10, -10}, {20, 20});
  EXPECT_NEAR(icon->screenPosition().x, 320 + 10, kEps);
  EXPECT_NEAR(icon->screenPosition().y, 120 - 10, kEps);

  struct Probe { glm::vec2 p; bool in; };
  const Probe probes[] = {{{320, 20}, true}, {{520, 120}, true}, {{420, 70}, true},
                          {{319, 70}, false}, {{521, 70}, false}, {{420, 121}, false}, {{420, 19}, false}};
  for (auto pr : probes) EXPECT_EQ(panel->Contains(pr.p), pr.in) << pr.p.x << "," << pr.p.y;

  icon->setScreenPosition({100, 200});
  EXPECT_NEAR(icon->screenPosition().x, 100, kEps);
  EXPECT_NEAR(icon->anchoredPosition.x, 100 - 320, kEps);
  EXPECT_NEAR(icon->anchoredPosition.y, 200 - 120, kEps);
}

TEST_F(UITest, TransformMirrorsTheRectAndMovingItMovesTheRect) {
  RectUI* panel = Make("Panel", nullptr, {0.5f, 0.5f}, {0, 100}, {200, 100});
  RectUI* label = Make("Label", &panel->transform(), {0.5f, 0.5f}, {30, 0}, {50, 20});
  EXPECT_NEAR(label->screenPosition().x, 300, kEps);
  EXPECT_NEAR(label->transform().position().x, 300, kEps);  // the Transform shows the pivot point
  EXPECT_NEAR(label->transform().position().y, 580, kEps);

  // game code places an indicator through its Transform (a screen point)
  label->transform().setPosition({50, 60, 0});
  EXPECT_NEAR(label->screenPosition().x, 50, kEps);
  EXPECT_NEAR(label->anchoredPosition.x, 50 - 270, kEps);

  // moving the parent's rect carries the child along
  panel->anchoredPosition = {10, 100};
  world.Step(0.02f);  // no getter called: the frame brings the Transforms up to date
  EXPECT_NEAR(label->transform().position().x, 60, kEps);
  EXPECT_NEAR(label->screenPosition().x, 60, kEps);

  // a Move tween on the UI object moves it on screen
  tween::Move(label->transform(), {400, 500, 0}, 0.1f);
  world.tweens().Update(0.2f);
  EXPECT_NEAR(label->screenPosition().x, 400, kEps);
  EXPECT_NEAR(label->screenPosition().y, 500, kEps);

  // a new parent keeps the screen point
  RectUI* corner = Make("Corner", nullptr, {0, 0}, {100, 100}, {50, 50});
  label->transform().setParent(&corner->transform(), true);
  EXPECT_NEAR(label->screenPosition().x, 400, kEps);
  EXPECT_NEAR(label->anchoredPosition.x, 400 - 100, kEps);
}

TEST_F(UITest, InstantiatedAtAScreenPointStaysThere) {
  GameObject* holder = world.CreateObject("EnemyIndicators", &canvas->transform());
  auto prefab = std::make_shared<Prefab>("Ring", [](World& w) {
    GameObject* g = w.CreateObject("Ring");
    g->AddComponent<RectUI>()->size = {40, 40};
    return g;
  });
  GameObject* ring = world.Instantiate(prefab, {123, 456, 0}, glm::quat(1, 0, 0, 0), &holder->transform());
  auto* rect = ring->GetComponent<RectUI>();
  EXPECT_NEAR(rect->screenPosition().x, 123, kEps);
  EXPECT_NEAR(rect->screenPosition().y, 456, kEps);
}

TEST_F(UITest, ButtonClicksOnlyWhenUsableAndSurvivesItsListeners) {
  RectUI* r = Make("Buy", nullptr, {0.5f, 0.5f}, {0, 0}, {100, 40});
  auto* button = r->gameObject().AddComponent<Button>();
  std::vector<int> calls;
  button->AddListener([&] { calls.push_back(1); });
  button->AddListener([&] { calls.push_back(2); button->RemoveAllListeners(); });
  button->AddListener([&] { calls.push_back(3); });
  button->Click();
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));  // the list as it was when the click began
  button->Click();
  EXPECT_EQ(calls.size(), 3u);

  int clicks = 0;
  button->AddListener([&] { ++clicks; });
  struct Case { const char* what; bool interactable, enabled, active, clicks; };
  const Case cases[] = {{"usable", true, true, true, true}, {"not interactable", false, true, true, false},
                        {"disabled", true, false, true, false}, {"parent inactive", true, true, false, false}};
  for (auto c : cases) {
    button->interactable = c.interactable;
    button->setEnabled(c.enabled);
    canvas->SetActive(c.active);
    clicks = 0;
    button->Click();
    EXPECT_EQ(clicks, c.clicks ? 1 : 0) << c.what;
    EXPECT_EQ(button->usable(), c.clicks) << c.what;
  }
  canvas->SetActive(true);
  button->setEnabled(true);
  button->interactable = true;

  // a listener that destroys the button: later listeners still run, nothing dangles
  button->RemoveAllListeners();
  button->AddListener([&] { world.DestroyImmediate(&button->gameObject()); });
  button->AddListener([&] { ++clicks; });
  clicks = 0;
  button->Click();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(world.Find("Canvas/Buy"), nullptr);
}

TEST_F(UITest, ButtonAtPicksTheTopUsableButton) {
  RectUI* under = Make("Under", nullptr, {0.5f, 0.5f}, {0, 0}, {200, 200});
  RectUI* over = Make("Over", nullptr, {0.5f, 0.5f}, {0, 0}, {50, 50});
  auto* bu = under->gameObject().AddComponent<Button>();
  auto* bo = over->gameObject().AddComponent<Button>();
  EXPECT_EQ(ui::ButtonAt(world, {270, 480}), bo);  // later in scene order draws on top
  EXPECT_EQ(ui::ButtonAt(world, {200, 480}), bu);
  EXPECT_EQ(ui::ButtonAt(world, {10, 10}), nullptr);
  bo->interactable = false;
  EXPECT_EQ(ui::ButtonAt(world, {270, 480}), bu);

  GameObject* popup = world.CreateObject("Popup");
  popup->AddComponent<Canvas>()->sortOrder = 5;
  GameObject* close = world.CreateObject("Close", &popup->transform());
  close->AddComponent<RectUI>()->size = {300, 300};
  close->AddComponent<Button>();
  canvas->GetComponent<Canvas>()->sortOrder = 10;
  EXPECT_EQ(ui::ButtonAt(world, {200, 480}), bu);  // the higher canvas wins over scene order
}

// The end-of-frame refresh runs only for elements that may have changed; the Transform must
// still follow every kind of change by the end of the frame, read directly (no getter).
TEST_F(UITest, TransformFollowsEachKindOfChangeByTheEndOfTheFrame) {
  RectUI* panel = Make("Panel", nullptr, {0, 0}, {100, 100}, {200, 100}, {0, 0});
  RectUI* icon = Make("Icon", &panel->transform(), {1, 1}, {-10, -10}, {20, 20});
  GameObject* holder = world.CreateObject("Holder", &panel->transform());  // no rect of its own
  RectUI* deep = Make("Deep", &holder->transform(), {0.5f, 0.5f}, {0, 0}, {10, 10});
  RectUI* mid = Make("Mid", nullptr, {0.5f, 0.5f}, {0, 0}, {10, 10});
  world.Step(1.0f / 60);
  auto at = [](RectUI* r) { return glm::vec2(r->transform().position()); };
  auto expectAt = [&](RectUI* r, glm::vec2 want, const char* after) {
    EXPECT_NEAR(at(r).x, want.x, kEps) << r->gameObject().name() << " after " << after;
    EXPECT_NEAR(at(r).y, want.y, kEps) << r->gameObject().name() << " after " << after;
  };
  expectAt(icon, {290, 190}, "start");
  expectAt(deep, {200, 150}, "start");

  panel->anchoredPosition += glm::vec2(50, 0);  // own field
  world.Step(1.0f / 60);
  expectAt(panel, {150, 100}, "field");
  expectAt(icon, {340, 190}, "field");

  panel->size = {100, 100};  // the rect the others are laid out in
  world.Step(1.0f / 60);
  expectAt(icon, {240, 190}, "size");
  expectAt(deep, {200, 150}, "size");  // laid out in the panel's rect through its plain parent

  world.setScreenSize({1080, 1920});
  world.Step(1.0f / 60);
  expectAt(mid, {540, 960}, "screen");

  icon->gameObject().SetActive(false);
  panel->anchoredPosition = {0, 0};
  world.Step(1.0f / 60);
  icon->gameObject().SetActive(true);  // inactive meanwhile: caught up when it comes back
  world.Step(1.0f / 60);
  expectAt(icon, {90, 90}, "reactivated");

  icon->transform().setParent(&canvas->transform());  // keeps its screen point
  world.Step(1.0f / 60);
  expectAt(icon, {90, 90}, "new parent");
  panel->size = {300, 300};
  world.Step(1.0f / 60);
  expectAt(icon, {90, 90}, "old parent resized");
}

TEST(ImageTest, FillIsClamped) {
  Image img;
  img.setFillAmount(1.5f);
  EXPECT_EQ(img.fillAmount, 1);
  img.fillAmount = -2;  // written directly
  EXPECT_EQ(img.fill(), 0);
}

}  // namespace
}  // namespace engine
