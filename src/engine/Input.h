#pragma once
// Pointer and back-key state for one frame. The backend (window or driver) writes it
// before World::Step; pressed/released are true only in the frame of the change.
#include <glm/glm.hpp>

namespace engine {

struct Input {
  glm::vec2 pointer{0};  // pixels, origin bottom-left
  bool held = false;
  bool pressed = false;
  bool released = false;
  bool back = false;

  // Backend helpers: set the state for the coming frame from "is the pointer down now".
  void Set(glm::vec2 at, bool down) {
    pointer = at;
    pressed = down && !held;
    released = !down && held;
    held = down;
  }
  void ClearEdges() {
    pressed = released = false;
    back = false;
  }
};

}  // namespace engine
