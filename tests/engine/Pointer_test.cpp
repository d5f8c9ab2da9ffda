// The World's pointer phase: UI buttons first, then ray casts through the main camera.
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Physics.h"
#include "engine/UI.h"
#include "engine/World.h"

namespace engine {
namespace {

struct Clicky : Component {
  int downs = 0, ups = 0;
  void OnPointerDown() override { ++downs; }
  void OnPointerUp() override { ++ups; }
};

struct PointerScene : testing::Test {
  World w;  // 540 x 960
  GameObject* box = nullptr;
  Clicky* clicky = nullptr;
  Button* button = nullptr;
  int clicks = 0;

  void SetUp() override {
    GameObject* cam = w.CreateObject("Main Camera");
    cam->AddComponent<Camera>();
    cam->transform().setPosition({0, 0, -10});
    box = w.CreateObject("box");
    box->AddComponent<BoxCollider>();
    clicky = box->AddComponent<Clicky>();
    GameObject* canvas = w.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* b = w.CreateObject("button", &canvas->transform());
    auto* rect = b->AddComponent<RectUI>();
    rect->anchor = {0, 0};
    rect->pivot = {0, 0};
    rect->size = {100, 100};  // bottom-left corner of the screen
    button = b->AddComponent<Button>();
    button->AddListener([this] { ++clicks; });
  }
  void Press(glm::vec2 at) {
    w.input().Set(at, true);
    w.Step(0.016f);
  }
  void Release(glm::vec2 at) {
    w.input().Set(at, false);
    w.Step(0.016f);
  }
};

TEST_F(PointerScene, PressAndReleaseOnAColliderGoToItsObject) {
  Press({270, 480});  // screen centre: the ray hits the box
  EXPECT_EQ(clicky->downs, 1);
  w.Step(0.016f);  // held: no second press
  EXPECT_EQ(clicky->downs, 1);
  Release({10, 900});  // released elsewhere: still sent to the pressed object
  EXPECT_EQ(clicky->ups, 1);
  Press({500, 900});  // misses everything
  Release({270, 480});
  EXPECT_EQ(clicky->downs, 1);
  EXPECT_EQ(clicky->ups, 1);
}

TEST_F(PointerScene, ButtonClicksOnlyWhenReleasedOverIt) {
  Press({50, 50});
  Release({60, 60});
  EXPECT_EQ(clicks, 1);
  Press({50, 50});
  Release({300, 300});  // dragged off
  EXPECT_EQ(clicks, 1);
  button->interactable = false;  // unusable: the press is not the UI's
  Press({50, 50});
  Release({50, 50});
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerScene, PressOnAButtonDoesNotReachTheWorld) {
  // Put the box under the button's corner of the screen.
  glm::vec3 p = w.mainCamera()->ScreenToWorldPoint({50, 50, 10});
  box->transform().setPosition(p);
  Press({50, 50});
  Release({50, 50});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(clicky->downs, 0);
  button->gameObject().SetActive(false);
  Press({50, 50});
  EXPECT_EQ(clicky->downs, 1);
}

TEST_F(PointerScene, DestroyedPressTargetGetsNoRelease) {
  Press({270, 480});
  w.Destroy(box);
  w.Step(0.016f);
  Release({270, 480});
  EXPECT_EQ(w.Find("box"), nullptr);  // and nothing crashed
}

}  // namespace
}  // namespace engine
