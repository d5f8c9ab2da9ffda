// The window in the web build: the page's canvas with a WebGL 2 context. The canvas fills the
// viewport through the page's CSS; its pixels follow the CSS size times the device pixel ratio,
// capped so that a 3x phone does not pay for nine times the pixels it can show.
#include <SDL2/SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "platform/Window.h"

namespace platform {

namespace {

constexpr double kMaxPixelRatio = 2.0;

// The canvas's pixels, kept here: asking the page for them looks the canvas up every time, and a
// frame asks several times.
glm::ivec2 canvasPixels{1, 1};

glm::ivec2 CssSize() {
  double w = 0, h = 0;
  emscripten_get_element_css_size("#canvas", &w, &h);
  return {std::max(1, int(std::lround(w))), std::max(1, int(std::lround(h)))};
}

void FitCanvas() {
  const glm::ivec2 css = CssSize();
  const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, kMaxPixelRatio);
  canvasPixels = {int(std::lround(css.x * ratio)), int(std::lround(css.y * ratio))};
  emscripten_set_canvas_element_size("#canvas", canvasPixels.x, canvasPixels.y);
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
  FitCanvas();
  return EM_FALSE;
}

}  // namespace

Window::Window(const WindowOptions& options) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw WindowError(std::string("cannot start the video system: ") + SDL_GetError());
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  // Not resizable: the canvas's size is ours to set (below); SDL keeps the CSS size as the
  // window's, which is what its mouse coordinates are scaled to.
  const glm::ivec2 css = CssSize();
  (void)options;
  window_ = SDL_CreateWindow(options.title.c_str(), 0, 0, css.x, css.y, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (!window_) throw WindowError(std::string("cannot open the canvas: ") + SDL_GetError());
  // SDL set the CSS size to the window's; the page's stylesheet sizes the canvas instead.
  EM_ASM({ Module.canvas.style.removeProperty("width"); Module.canvas.style.removeProperty("height"); });
  FitCanvas();
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    std::string why = SDL_GetError();
    SDL_DestroyWindow(window_);
    throw WindowError("no WebGL 2 context: " + why);
  }
  es_ = true;
  SDL_GL_MakeCurrent(window_, context_);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnResize);
}

Window::~Window() {
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

glm::ivec2 Window::windowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 Window::drawableSize() const { return canvasPixels; }

void Window::Swap() {}  // the browser shows the frame when the callback returns

}  // namespace platform
