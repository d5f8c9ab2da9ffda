#pragma once
// The primary pointer between window events and game frames. Window events may hold a press and
// its release within one frame (a quick click); the game must still see the press in one frame and
// the release in a later one, so changes of the button are queued and handed out one per frame.
#include <deque>

#include <glm/glm.hpp>

#include "engine/Input.h"

namespace platform {

class PointerFeed {
 public:
  void Move(glm::vec2 at);
  void Press(glm::vec2 at);
  void Release(glm::vec2 at);
  void Cancel();  // focus lost: a held pointer is let go

  // Writes the state for the coming frame: the next queued change, or the latest position.
  void Apply(engine::Input& input);
  bool down() const { return down_; }  // after all queued changes

 private:
  struct Change {
    glm::vec2 at;
    bool down;
  };
  std::deque<Change> queue_;
  glm::vec2 at_{0};
  bool down_ = false;
};

}  // namespace platform
