/*
 * Opens an SDL window with a current OpenGL context, and throws WindowError when either cannot be
 * had. The constructor works in a fixed order: video system, hints and framebuffer attributes,
 * window, context, swap interval. Contexts are tried one API after another, and es_ records which
 * kind was obtained. The size queries and Swap then work on that window.
 */
#include "platform/Window.h"

#include <SDL2/SDL.h>

#include <cstdlib>

namespace platform {

namespace {

// SDL keeps these attributes globally, so each try overwrites the profile and version set by the
// last; null means no such context could be made.
void* TryContext(SDL_Window* w, int profile, int major, int minor) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
  return SDL_GL_CreateContext(w);
}

}  // namespace

Window::Window(const WindowOptions& options) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw WindowError(std::string("cannot start the video system: ") + SDL_GetError());
  // Touch arrives as touch; mouse clicks are not echoed as touches and touches not as clicks.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown LandscapeLeft LandscapeRight");
  // Set before SDL_CreateWindow, which chooses the window's pixel format from them.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.size.x,
                             options.size.y, flags);
  if (!window_) {
    // Copied before the clean-up, since later SDL calls may replace the error text. A throwing
    // constructor gets no destructor call, so this path stops the subsystems itself.
    std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw WindowError("cannot open the window: " + why);
  }
  // CELLKEEP_GL=es asks for the phone's API first (to try the ES path on a desktop).
  const char* api = std::getenv("CELLKEEP_GL");
  const bool esFirst = api && std::string(api) == "es";
  if (esFirst) {
    context_ = TryContext(window_, SDL_GL_CONTEXT_PROFILE_ES, 3, 0);
    es_ = context_ != nullptr;
  }
  if (!context_) {
    context_ = TryContext(window_, SDL_GL_CONTEXT_PROFILE_CORE, 3, 3);
    es_ = false;
  }
  // Skipped when ES was asked for first, as it has already failed by then: that order is ES 3.0,
  // core 3.3; the usual one is core 3.3, ES 3.0.
  if (!context_ && !esFirst) {
    context_ = TryContext(window_, SDL_GL_CONTEXT_PROFILE_ES, 3, 0);
    es_ = context_ != nullptr;
  }
  if (!context_) {
    std::string why = SDL_GetError();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw WindowError("no OpenGL 3.3 or OpenGL ES 3.0 context: " + why);
  }
  SDL_GL_MakeCurrent(window_, context_);
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
}

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

glm::ivec2 Window::windowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 Window::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

void Window::Swap() { SDL_GL_SwapWindow(window_); }

}  // namespace platform
