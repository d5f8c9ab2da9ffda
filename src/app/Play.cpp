// The game in a window: input into the world, one step per frame on the real frame time, drawing,
// and the screenshot option for tests and the docs.
#include <SDL2/SDL.h>

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "app/Commands.h"
#include "app/GameScene.h"
#include "engine/World.h"
#include "platform/EventPump.h"
#include "platform/PngWriter.h"
#include "platform/PointerFeed.h"
#include "platform/Renderer.h"
#include "platform/Window.h"
#include "services/ServicesRuntime.h"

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

// The placeholder shown while the services show a full-screen ad, and a strip for the banner.
// While it shows, the pointer belongs to it: its close control closes the ad, a tap elsewhere
// counts as a click on the ad.
class AdPlaceholder {
 public:
  bool showing() const { return CurrentAdScreen().showing; }

  static engine::ScreenRect CloseRect(glm::vec2 screen) { return {{screen.x - 86, screen.y - 86}, {64, 64}}; }

  void HandlePointer(const engine::Input& input, glm::vec2 screen) {
    if (!input.released) return;
    if (CloseRect(screen).Contains(input.pointer)) CloseAdScreen();
    else ClickAdScreen();
  }

  void Paint(platform::UiPainter& p, glm::vec2 screen) const {
    const AdScreen ad = CurrentAdScreen();
    if (ad.banner && !ad.showing) {
      p.Rect({{screen.x * 0.5f - 160, 4}, {320, 44}}, {0.97f, 0.97f, 0.99f, 0.92f}, "panel");
      p.Label("Ad banner", {{screen.x * 0.5f - 160, 4}, {320, 44}}, 18, {0.35f, 0.38f, 0.45f, 1});
    }
    if (!ad.showing) return;
    p.Rect({{0, 0}, screen}, {0.04f, 0.05f, 0.09f, 0.97f});
    const engine::ScreenRect card{{40, screen.y * 0.5f - 220}, {screen.x - 80, 440}};
    p.Rect(card, {0.18f, 0.22f, 0.36f, 1}, "panel");
    p.Label("Advertisement", {{card.min.x, card.min.y + 330}, {card.size.x, 70}}, 40, {1, 1, 1, 1});
    p.Label(ad.kind == "rewarded" ? "Watch to the end for your reward" : "A short break from the game",
            {{card.min.x + 20, card.min.y + 250}, {card.size.x - 40, 50}}, 22, {0.80f, 0.85f, 0.95f, 1});
    p.Label(std::to_string(static_cast<int>(ad.seconds)) + " s", {{card.min.x, card.min.y + 120}, {card.size.x, 90}},
            64, {1.0f, 0.85f, 0.3f, 1});
    p.Label("Tap to visit the sponsor", {{card.min.x, card.min.y + 30}, {card.size.x, 50}}, 20,
            {0.70f, 0.75f, 0.85f, 1});
    const engine::ScreenRect close = CloseRect(screen);
    p.Rect(close, {0.92f, 0.92f, 0.95f, 1}, "circle");
    p.Label("X", close, 30, {0.10f, 0.12f, 0.20f, 1});
  }
};

int Fail(const std::string& what) {
  std::cerr << "cellkeep: " << what << '\n';
  return 1;
}

}  // namespace

int RunPlay(const PlayOptions& options) {
  AppOptions appOptions = options.app;
  appOptions.systemClock = true;
  std::unique_ptr<Application> app;
  try {
    app = std::make_unique<Application>(appOptions);
  } catch (const LevelError& e) {
    std::cerr << "cellkeep: level refused: " << e.what() << '\n';
    return 2;
  }
  const bool screenshot = !options.screenshot.empty();

  platform::WindowOptions wo;
  if (options.windowSize.size() == 2 && options.windowSize[0] > 0 && options.windowSize[1] > 0)
    wo.size = {options.windowSize[0], options.windowSize[1]};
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
  platform::EventPump events(*window);
  platform::PointerFeed pointer;
  AdPlaceholder ad;
  const glm::vec2 screen(appOptions.screen);
  bool background = false;
  Uint64 last = SDL_GetPerformanceCounter();
  const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());

  while (app->running()) {
    const platform::WindowEvents ev = events.Poll(pointer, renderer->letterbox());
    if (ev.quit) {
      app->Quit();
      break;
    }
    // A screenshot run stays in the foreground whatever the window system says about focus.
    if (ev.focus != 0 && !screenshot && (ev.focus < 0) != background) {
      background = ev.focus < 0;
      if (background) pointer.Cancel();
      app->world().Pause(background);
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    const float dt = std::min(static_cast<float>((now - last) / ticks), kMaxFrameSeconds);
    last = now;

    if (background) {
      SDL_WaitEventTimeout(nullptr, 100);  // a phone would not run the game in the background
    } else {
      engine::Input& input = app->world().input();
      if (ad.showing()) {
        engine::Input own = input;
        pointer.Apply(own);
        ad.HandlePointer(own, screen);
        input.Set(own.pointer, false);
      } else {
        pointer.Apply(input);
        input.back = ev.back;
      }
      app->Step(dt);
      if (!app->running()) break;
    }

    const glm::ivec2 drawable = window->drawableSize();
    renderer->Render(app->world(), drawable, [&](platform::UiPainter& p) { ad.Paint(p, screen); });
    if (screenshot && app->world().time() >= options.screenshotAfter) {
      std::string error;
      const bool ok = platform::WritePng(options.screenshot, drawable.x, drawable.y, renderer->ReadPixels(drawable),
                                         &error);
      app->Quit();
      if (!ok) return Fail(error);
      return 0;
    }
    window->Swap();
  }
  return 0;
}
