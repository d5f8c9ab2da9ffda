#include <emscripten.h>

#include "platform/FrameLoop.h"

namespace platform {

namespace {

void CallFrame(void* arg) {
  auto* frame = static_cast<std::function<bool()>*>(arg);
  if (!(*frame)()) emscripten_cancel_main_loop();
}

}  // namespace

double NowSeconds() { return emscripten_get_now() / 1000.0; }

void RunFrameLoop(std::function<bool()> frame, bool /*pace: the browser paces*/) {
  // Lives as long as the page: the loop below unwinds the stack instead of returning.
  auto* kept = new std::function<bool()>(std::move(frame));
  emscripten_set_main_loop_arg(CallFrame, kept, 0, 1);
}

void IdleInBackground() {}  // hidden pages get no animation frames at all

}  // namespace platform
