#pragma once
// Window-system events as the game needs them: the primary pointer (mouse or first finger) in
// logical pixels, the back key (Escape, or a phone's back button), focus changes and the close.
#include "platform/Letterbox.h"
#include "platform/PointerFeed.h"

namespace platform {

class Window;

struct WindowEvents {
  bool quit = false;
  bool back = false;
  int focus = 0;  // +1 came back to the foreground, -1 went to the background (the last change)
};

class EventPump {
 public:
  explicit EventPump(const Window& window) : window_(window) {}
  // Drains the pending events into the feed; pointer points go through the current letterbox.
  WindowEvents Poll(PointerFeed& pointer, const Letterbox& box);

 private:
  const Window& window_;
  long long finger_ = -1;  // the finger that is the primary pointer, -1 when none
};

}  // namespace platform
