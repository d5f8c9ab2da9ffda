// The game in a window: input into the world, one step per frame on the real frame time, drawing,
// and the screenshot option for tests and the docs.
#include <SDL2/SDL.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <utility>

#include "app/Commands.h"
#include "app/Driver.h"
#include "app/GameScene.h"
#include "engine/World.h"
#include "platform/AdPlaceholder.h"
#include "platform/EventPump.h"
#include "platform/FrameLoop.h"
#include "platform/Page.h"
#include "platform/PngWriter.h"
#include "platform/PointerFeed.h"
#include "platform/Renderer.h"
#include "platform/SdlAudio.h"
#include "platform/Window.h"
#include "services/ServicesRuntime.h"
#include "ui/SafeArea.h"

#ifndef CELLKEEP_ASSET_DIR
#define CELLKEEP_ASSET_DIR "assets"
#endif

namespace {

constexpr float kMaxFrameSeconds = 0.1f;

std::filesystem::path FindFontDir() {
  std::vector<std::filesystem::path> candidates{std::filesystem::path(CELLKEEP_ASSET_DIR) / "fonts"};
  if (char* base = SDL_GetBasePath()) {
    const std::filesystem::path dir(base);
    SDL_free(base);
    candidates.push_back(dir / "assets" / "fonts");
    candidates.push_back(dir / "fonts");
  }
  for (const auto& c : candidates) {
    std::error_code ec;
    if (std::filesystem::exists(c / "DejaVuSans.ttf", ec)) return c;
  }
  return candidates.front();
}

platform::AdView CurrentAd() {
  const AdScreen ad = CurrentAdScreen();
  return {ad.showing, ad.kind, ad.seconds, ad.banner};
}

int Fail(const std::string& what) {
  std::cerr << "cellkeep: " << what << '\n';
  return 1;
}

}  // namespace

int RunPlay(const PlayOptions& options) {
  AppOptions appOptions = options.app;
  appOptions.systemClock = true;
  appOptions.deviceSeed = true;
  platform::WindowOptions wo;
  if (options.windowSize.size() == 2 && options.windowSize[0] > 0 && options.windowSize[1] > 0)
    wo.size = {options.windowSize[0], options.windowSize[1]};
  // The canvas takes the window's shape from the first frame on (and follows it when it changes).
  appOptions.screen = SafeArea::CanvasFor(wo.size);
  std::unique_ptr<Application> app;
  // The audio outlives this function's stack in the web build: it finds the game through a holder.
  auto current = std::make_shared<Application*>(nullptr);
  auto audio = std::make_shared<platform::SdlAudio>([current](const std::string& line) {
    Application* app = *current;
    if (app && app->running()) app->world().log().Log(line);
    else std::cerr << "cellkeep: " << line << '\n';
  });
  appOptions.audio = audio;
  try {
    app = std::make_unique<Application>(appOptions);
  } catch (const LevelError& e) {
    std::cerr << "cellkeep: level refused: " << e.what() << '\n';
    return 2;
  }
  const bool screenshot = !options.screenshot.empty();

  std::unique_ptr<platform::Window> window;
  std::unique_ptr<platform::Renderer> renderer;
  try {
    window = std::make_unique<platform::Window>(wo);
    renderer = std::make_unique<platform::Renderer>(FindFontDir(), window->es());
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  if (!renderer->fontProblem().empty()) std::cerr << "cellkeep: " << renderer->fontProblem() << " (no text drawn)\n";

  app->Launch(kBootScene);
  // without a device the game plays silent and Pump tries again
  if (!platform::AudioAfterFirstFrame()) audio->Start();

  // Everything a frame needs lives here; in the web build the frames run after RunPlay's stack is gone.
  struct Session {
    std::unique_ptr<Application> app;
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::Renderer> renderer;
    std::unique_ptr<platform::EventPump> events;
    std::shared_ptr<platform::SdlAudio> audio;
    std::unique_ptr<Driver> driver;  // the page's driver (web build)
    platform::PointerFeed pointer;
    engine::Input adInput;  // the pointer as the ad on screen sees it, kept between frames
    glm::vec2 screen{0};
    bool background = false, backPending = false, screenshot = false;
    int framesBeforeAudio = 0;  // frames still to show before the sounds are made
    double last = 0;
    int result = 0;
  };
  auto s = std::make_shared<Session>();
  *current = app.get();
  s->app = std::move(app);
  s->audio = audio;
  s->window = std::move(window);
  s->renderer = std::move(renderer);
  s->events = std::make_unique<platform::EventPump>(*s->window);
  s->screen = glm::vec2(appOptions.screen);
  s->screenshot = screenshot;
  s->framesBeforeAudio = platform::AudioAfterFirstFrame() ? 2 : 0;
  s->last = platform::NowSeconds();

  auto setBackground = [s](bool hidden) {
    if (!s->app->running() || hidden == s->background) return;
    s->background = hidden;
    if (hidden) s->pointer.Cancel();
    s->app->world().Pause(hidden);
    if (!hidden) s->last = platform::NowSeconds();  // the hidden time is not one long frame
  };
  s->driver = std::make_unique<Driver>(*s->app, [s](glm::vec2 p) {
    const platform::Letterbox& box = s->renderer->letterbox();
    return platform::ScreenToClient(glm::vec2(box.offset) + p * box.scale, s->window->drawableSize());
  });
  platform::InstallPageHooks({
      .visibility = setBackground,
      .leave = [s] { if (s->app->running()) s->app->Quit(); },
      .back = [s] { s->backPending = true; },
      .drive = [s](const std::string& line) {
        if (!s->app->running()) return std::string(R"({"ok": false, "error": "the game has ended"})");
        return s->driver->Handle(line).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      },
  });

  platform::RunFrameLoop([s, setBackground, options]() -> bool {
    Application& app = *s->app;
    if (!app.running()) return false;
    const platform::WindowEvents ev = s->events->Poll(s->pointer, s->renderer->letterbox());
    if (ev.quit) {
      app.Quit();
      return false;
    }
    // A screenshot run stays in the foreground whatever the window system says about focus.
    if (ev.focus != 0 && !s->screenshot) setBackground(ev.focus < 0);
    if (s->framesBeforeAudio > 0 && --s->framesBeforeAudio == 0) s->audio->Start();
    s->audio->Pump();
    const double now = platform::NowSeconds();
    const float dt = std::min(static_cast<float>(now - s->last), kMaxFrameSeconds);
    s->last = now;

    {
      // The game fills the window whatever its shape: the canvas is the window's area above the
      // banner's strip, in canvas units.
      const glm::ivec2 drawable = s->window->drawableSize();
      const int strip = platform::BannerStripPixels(CurrentAd(), drawable, s->screen);
      const glm::ivec2 canvas = SafeArea::CanvasFor({drawable.x, drawable.y - strip});
      if (canvas != app.world().screenSize()) app.world().setScreenSize(canvas);
      s->screen = glm::vec2(canvas);
    }
    if (s->background) {
      platform::IdleInBackground();
    } else {
      engine::Input& input = app.world().input();
      const platform::AdView ad = CurrentAd();
      const bool back = ev.back || std::exchange(s->backPending, false);
      if (ad.showing) {
        // The ad has the pointer: the game sees it let go, the ad sees the taps.
        if (back) CloseAdScreen();  // the back key is the close control, as on a phone
        const platform::AdTap tap = platform::FeedAd(s->pointer, s->adInput, input, ad, s->screen);
        if (tap == platform::AdTap::Close) CloseAdScreen();
        if (tap == platform::AdTap::Click) ClickAdScreen();
      } else {
        s->pointer.Apply(input);
        input.back = back;
        s->driver->FeedLive(input);  // a test's scripted touch, when it sent one
        // a press below the game's screen lands on the banner strip
        if (input.pressed && input.pointer.y < 0 && ad.banner) ClickAdBanner();
      }
      app.Step(dt);
      if (!app.running()) return false;
    }

    const glm::ivec2 drawable = s->window->drawableSize();
    // The banner gets a strip of the window below the game, as a banner view below the game's view
    // would: it hides none of the game's controls.
    const platform::AdView shown = CurrentAd();
    platform::BottomStrip banner;
    banner.pixels = platform::BannerStripPixels(shown, drawable, s->screen);
    platform::Renderer& renderer = *s->renderer;
    if (banner.pixels > 0) banner.paint = [&](platform::UiPainter& p) { platform::PaintBanner(p, renderer.stripSize()); };
    renderer.Render(app.world(), drawable, [&](platform::UiPainter& p) { platform::PaintAd(p, shown, s->screen); }, banner);
    if (s->screenshot && app.world().time() >= options.screenshotAfter) {
      std::string error;
      const bool ok = platform::WritePng(options.screenshot, drawable.x, drawable.y, renderer.ReadPixels(drawable), &error);
      app.Quit();
      s->result = ok ? 0 : Fail(error);
      s->screenshot = false;  // taken: the run ends with its own result
      return false;
    }
    s->window->Swap();
    return true;
  }, !screenshot);
  if (screenshot && !s->screenshot) return s->result;  // the picture was taken (or failed to be written)
  // The game ended (closed, or it quit itself) before the screenshot was due: no picture, no success.
  if (screenshot)
    return Fail("the game ended before the screenshot at " + std::to_string(options.screenshotAfter) + " s");
  return 0;
}
