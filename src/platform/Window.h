#pragma once
// The game's window and its GL context: portrait, resizable, high-DPI aware. A desktop 3.3 core
// context is asked for first, then an ES 3.0 one.
#include <stdexcept>
#include <string>

#include <glm/glm.hpp>

struct SDL_Window;

namespace platform {

struct WindowOptions {
  std::string title = "Cellkeep";
  glm::ivec2 size{540, 960};
  bool hidden = false;  // benchmarks draw without showing anything
  bool vsync = true;
};

class WindowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Window {
 public:
  explicit Window(const WindowOptions& options);  // throws WindowError
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  glm::ivec2 windowSize() const;    // in window coordinates (what mouse events use)
  glm::ivec2 drawableSize() const;  // in framebuffer pixels
  bool es() const { return es_; }   // the context is OpenGL ES
  void Swap();
  SDL_Window* sdl() const { return window_; }

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool es_ = false;
};

}  // namespace platform
