// The game in a window: input into the world, one step per frame on the real frame time, drawing,
// and the screenshot option for tests and the docs.
#include <SDL2/SDL.h>

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "app/Commands.h"
#include "app/GameScene.h"
#include "engine/World.h"
#include "platform/AdPlaceholder.h"
#include "platform/EventPump.h"
#include "platform/PngWriter.h"
#include "platform/PointerFeed.h"
#include "platform/Renderer.h"
#include "platform/SdlAudio.h"
#include "platform/Window.h"
#include "services/ServicesRuntime.h"

#ifndef CELLKEEP_ASSET_DIR
#define CELLKEEP_ASSET_DIR "assets"
#endif

namespace {

constexpr float kMaxFrameSeconds = 0.1f;
constexpr double kFrameSeconds = 1.0 / 60.0;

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
  std::unique_ptr<Application> app;
  auto audio = std::make_shared<platform::SdlAudio>([&app](const std::string& line) {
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
  audio->Start();  // without a device the game plays silent and Pump tries again
  platform::EventPump events(*window);
  platform::PointerFeed pointer;
  engine::Input adInput;  // the pointer as the ad on screen sees it, kept between frames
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
    audio->Pump();
    const Uint64 now = SDL_GetPerformanceCounter();
    const float dt = std::min(static_cast<float>((now - last) / ticks), kMaxFrameSeconds);
    last = now;

    if (background) {
      SDL_WaitEventTimeout(nullptr, 100);  // a phone would not run the game in the background
    } else {
      engine::Input& input = app->world().input();
      const platform::AdView ad = CurrentAd();
      if (ad.showing) {
        // The ad has the pointer: the game sees it let go, the ad sees the taps.
        if (ev.back) CloseAdScreen();  // the back key is the close control, as on a phone
        const platform::AdTap tap = platform::FeedAd(pointer, adInput, input, ad, screen);
        if (tap == platform::AdTap::Close) CloseAdScreen();
        if (tap == platform::AdTap::Click) ClickAdScreen();
      } else {
        pointer.Apply(input);
        input.back = ev.back;
        // a press below the game's screen lands on the banner strip
        if (input.pressed && input.pointer.y < 0 && ad.banner) ClickAdBanner();
      }
      app->Step(dt);
      if (!app->running()) break;
    }

    const glm::ivec2 drawable = window->drawableSize();
    // The banner gets a strip of the window below the game, as a banner view below the game's view
    // would: it hides none of the game's controls.
    const platform::AdView shown = CurrentAd();
    platform::BottomStrip banner;
    banner.pixels = platform::BannerStripPixels(shown, drawable, screen);
    if (banner.pixels > 0) banner.paint = [&](platform::UiPainter& p) { platform::PaintBanner(p, renderer->stripSize()); };
    renderer->Render(app->world(), drawable, [&](platform::UiPainter& p) { platform::PaintAd(p, shown, screen); }, banner);
    if (screenshot && app->world().time() >= options.screenshotAfter) {
      std::string error;
      const bool ok = platform::WritePng(options.screenshot, drawable.x, drawable.y, renderer->ReadPixels(drawable),
                                         &error);
      app->Quit();
      if (!ok) return Fail(error);
      return 0;
    }
    window->Swap();
    // Hold the loop near 60 frames a second where the swap does not wait for the display
    // (virtual displays, some drivers); with vsync the swap has already waited.
    if (!screenshot) {
      const double spent = (SDL_GetPerformanceCounter() - now) / ticks;
      if (spent < kFrameSeconds) SDL_Delay(static_cast<Uint32>((kFrameSeconds - spent) * 1000.0));
    }
  }
  // The game ended (closed, or it quit itself) before the screenshot was due: no picture, no success.
  if (screenshot)
    return Fail("the game ended before the screenshot at " + std::to_string(options.screenshotAfter) + " s");
  return 0;
}
