// Window-system events into the game, through a real (hidden) window: clicks and touches land on the
// game's controls, Escape is the back key, focus and close are reported.
#include "platform/EventPump.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "app/Application.h"
#include "app/GameScene.h"
#include "engine/GameObject.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "platform/Window.h"

namespace {

// Drives the event pump with synthetic SDL events and checks what reaches the game's input. The
// fixture opens a hidden window and fits a 540x960 game area into it. Its helpers turn logical
// points back into window coordinates and queue mouse or finger events there. A test then calls
// Poll, which drains SDL's queue into a pointer feed and returns back, focus and quit reports, and
// Apply, which hands the feed's state to an input one frame at a time.
class EventPumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL picks its video driver when video starts, so this must be set before the window is
    // created. An empty DISPLAY counts as none.
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    platform::WindowOptions o;
    o.hidden = true;
    try {
      window_ = std::make_unique<platform::Window>(o);
    } catch (const platform::WindowError& e) {
      // Skipping here also keeps the test body from running, so no test dereferences a null
      // window_.
      GTEST_SKIP() << "no window here: " << e.what();
    }
    // Creating a window queues events of its own, such as focus changes, which would otherwise mix
    // with the ones a test pushes.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    box_ = platform::Letterbox::Fit(window_->drawableSize(), {540, 960});
  }

  // A logical point as the window system would report it (top-left origin, window units).
  glm::ivec2 WindowPoint(glm::vec2 logical) const {
    // High-DPI drawables have more pixels than window units. With a 540x960 window, a 1080x1920
    // drawable and scale 2, logical (100, 200) becomes pixel (200, 400), flips to y 1520, and
    // halves to window point (100, 760).
    const glm::vec2 perPixel = glm::vec2(window_->windowSize()) / glm::vec2(window_->drawableSize());
    const glm::vec2 px = logical * box_.scale + glm::vec2(box_.offset);
    return glm::ivec2(glm::vec2(px.x, window_->drawableSize().y - px.y) * perPixel);
  }

  void PushMouse(Uint32 type, glm::vec2 logical) {
    SDL_Event e{};
    e.type = type;
    const glm::ivec2 p = WindowPoint(logical);
    e.button.windowID = SDL_GetWindowID(window_->sdl());
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = p.x;
    e.button.y = p.y;
    SDL_PushEvent(&e);
  }

  void PushFinger(Uint32 type, SDL_FingerID id, glm::vec2 logical) {
    SDL_Event e{};
    e.type = type;
    const glm::ivec2 p = WindowPoint(logical);
    e.tfinger.fingerId = id;
    // SDL gives touches as fractions of the window, unlike mouse events. The point was already cut
    // to whole units, hence the tolerances in the tests.
    e.tfinger.x = static_cast<float>(p.x) / window_->windowSize().x;
    e.tfinger.y = static_cast<float>(p.y) / window_->windowSize().y;
    SDL_PushEvent(&e);
  }

  std::unique_ptr<platform::Window> window_;
  platform::Letterbox box_;
};

TEST_F(EventPumpTest, AMouseClickOnTheBuyButtonBuysAKnight) {
  std::random_device rd;
  const auto dir = std::filesystem::temp_directory_path() / ("cellkeep-pump-" + std::to_string(rd()));
  setenv("CELLKEEP_QUIET", "1", 1);
  {
    AppOptions o;
    o.dataDir = dir;
    Application app(o);
    app.Launch(kGameScene);
    for (int f = 0; f < 5; ++f) app.Step(1.0f / 60);
    engine::GameObject* buy = app.world().Find("Canvas/MainPanel/BottomBar/ZereriBuyBTN");
    ASSERT_NE(buy, nullptr);
    auto* count = app.world().Find("Canvas/MainPanel/TopBar/KnightsPanel/ZereriOnGroundTXT")->GetComponent<engine::Text>();
    const std::string before = count->text;
    const glm::vec2 at = buy->GetComponent<engine::RectUI>()->screenPosition();

    platform::EventPump pump(*window_);
    platform::PointerFeed feed;
    PushMouse(SDL_MOUSEBUTTONDOWN, at);
    PushMouse(SDL_MOUSEBUTTONUP, at);  // both within one frame
    pump.Poll(feed, box_);
    // Both edges are already polled, yet the first Apply must still show the press; later frames
    // let the release through.
    for (int f = 0; f < 3; ++f) {
      feed.Apply(app.world().input());
      if (f == 0) {
        EXPECT_TRUE(app.world().input().pressed);
        EXPECT_NEAR(app.world().input().pointer.x, at.x, 1.0f);
        EXPECT_NEAR(app.world().input().pointer.y, at.y, 1.0f);
      }
      app.Step(1.0f / 60);
    }
    for (int f = 0; f < 60; ++f) app.Step(1.0f / 60);
    EXPECT_NE(count->text, before) << "the knight count did not change";
    EXPECT_EQ(count->text.substr(0, 1), "1");
  }
  // The inner block has destroyed the app by now, so its directory is no longer in use. The error
  // code keeps a failed removal from throwing.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

TEST_F(EventPumpTest, TheFirstFingerIsThePointerAndOtherFingersAreIgnored) {
  platform::EventPump pump(*window_);
  platform::PointerFeed feed;
  engine::Input input;
  PushFinger(SDL_FINGERDOWN, 7, {100, 200});
  PushFinger(SDL_FINGERDOWN, 8, {400, 800});
  PushFinger(SDL_FINGERMOTION, 8, {410, 810});
  PushFinger(SDL_FINGERMOTION, 7, {120, 220});
  pump.Poll(feed, box_);
  feed.Apply(input);
  EXPECT_TRUE(input.pressed);
  EXPECT_NEAR(input.pointer.x, 100, 1.5f);
  EXPECT_NEAR(input.pointer.y, 200, 1.5f);
  // The first Apply reported the press at its own position although the motion was already polled;
  // the move to 120 arrives with the next one.
  input.ClearEdges();
  feed.Apply(input);
  EXPECT_NEAR(input.pointer.x, 120, 1.5f);
  PushFinger(SDL_FINGERUP, 8, {410, 810});
  pump.Poll(feed, box_);
  EXPECT_TRUE(feed.down());  // the second finger lifting lets nothing go
  PushFinger(SDL_FINGERUP, 7, {120, 220});
  pump.Poll(feed, box_);
  EXPECT_FALSE(feed.down());
}

TEST_F(EventPumpTest, EscapeIsTheBackKeyAndFocusAndCloseAreReported) {
  platform::EventPump pump(*window_);
  platform::PointerFeed feed;
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&key);
  EXPECT_TRUE(pump.Poll(feed, box_).back);
  key.key.repeat = 1;  // a held key does not go back again and again
  SDL_PushEvent(&key);
  EXPECT_FALSE(pump.Poll(feed, box_).back);

  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.windowID = SDL_GetWindowID(window_->sdl());
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&focus);
  EXPECT_EQ(pump.Poll(feed, box_).focus, -1);
  focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  SDL_PushEvent(&focus);
  EXPECT_EQ(pump.Poll(feed, box_).focus, 1);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_TRUE(pump.Poll(feed, box_).quit);
}

}  // namespace
