#include "platform/PointerFeed.h"

namespace platform {

void PointerFeed::Move(glm::vec2 at) { at_ = at; }

void PointerFeed::Press(glm::vec2 at) {
  at_ = at;
  if (down_) return;
  down_ = true;
  queue_.push_back({at, true});
}

void PointerFeed::Release(glm::vec2 at) {
  at_ = at;
  if (!down_) return;
  down_ = false;
  queue_.push_back({at, false});
}

void PointerFeed::Cancel() { Release(at_); }

void PointerFeed::Apply(engine::Input& input) {
  if (queue_.empty()) {
    input.Set(at_, input.held);
    return;
  }
  Change c = queue_.front();
  queue_.pop_front();
  // A press lands where it happened, even if the pointer moved on in the same frame: the next frame
  // brings it to where it is now.
  input.Set(c.at, c.down);
}

}  // namespace platform
