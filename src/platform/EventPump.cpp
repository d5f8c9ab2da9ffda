/*
 * Drains SDL's queue on each call, passing pointer changes to the feed in the order they arrived
 * and folding the rest into one result. Mouse and touch share one pointer: the left button, or the
 * first finger down, whose id is kept between calls until it lifts. quit and back stay set once
 * seen, while focus holds the last change.
 */
#include "platform/EventPump.h"

#include <SDL2/SDL.h>

#include "platform/Window.h"

namespace platform {

WindowEvents EventPump::Poll(PointerFeed& pointer, const Letterbox& box) {
  WindowEvents out;
  const glm::ivec2 windowSize = window_.windowSize();
  const glm::ivec2 drawable = window_.drawableSize();
  // Mouse points come in window units, which can differ from framebuffer pixels on high-density
  // displays, so both sizes go in; finger points come as fractions of the window.
  auto mouseAt = [&](int x, int y) { return box.ToLogical(glm::vec2(x, y), windowSize, drawable); };
  auto fingerAt = [&](float x, float y) { return box.NormalizedToLogical(glm::vec2(x, y), drawable); };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: out.quit = true; break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: out.quit = true; break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED: out.focus = -1; break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_RESTORED: out.focus = 1; break;
          default: break;
        }
        break;
      case SDL_APP_WILLENTERBACKGROUND: out.focus = -1; break;
      case SDL_APP_DIDENTERFOREGROUND: out.focus = 1; break;
      case SDL_KEYDOWN:
        if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) out.back = true;
        break;
      case SDL_MOUSEMOTION:
        // SDL also reports touches as mouse events under this id; taking them would press twice
        // for one finger.
        if (e.motion.which != SDL_TOUCH_MOUSEID) pointer.Move(mouseAt(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          pointer.Press(mouseAt(e.button.x, e.button.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          pointer.Release(mouseAt(e.button.x, e.button.y));
        break;
      case SDL_FINGERDOWN:
        if (finger_ < 0) {
          finger_ = static_cast<long long>(e.tfinger.fingerId);
          pointer.Press(fingerAt(e.tfinger.x, e.tfinger.y));
        }
        break;
      case SDL_FINGERMOTION:
        if (static_cast<long long>(e.tfinger.fingerId) == finger_) pointer.Move(fingerAt(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERUP:
        if (static_cast<long long>(e.tfinger.fingerId) == finger_) {
          // Only a new finger down takes the pointer after this; one already resting on the screen
          // does not.
          finger_ = -1;
          pointer.Release(fingerAt(e.tfinger.x, e.tfinger.y));
        }
        break;
      default: break;
    }
  }
  return out;
}

}  // namespace platform
