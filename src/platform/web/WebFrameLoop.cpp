#include <emscripten.h>

#include "platform/FrameLoop.h"

namespace platform {

namespace {

void CallFrame(void* arg) {
  auto* frame = static_cast<std::function<bool()>*>(arg);
  const double start = emscripten_get_now();
  const bool more = (*frame)();
  // The page's figures read the main thread's time per frame when they ask for it.
  EM_ASM({ if (Module.cellkeepFrameMs) Module.cellkeepFrameMs.push($0); }, emscripten_get_now() - start);
  if (!more) emscripten_cancel_main_loop();
}

}  // namespace

double NowSeconds() { return emscripten_get_now() / 1000.0; }

void RunFrameLoop(std::function<bool()> frame, bool /*pace: the browser paces*/) {
  // Lives as long as the page: the loop below unwinds the stack instead of returning.
  auto* kept = new std::function<bool()>(std::move(frame));
  emscripten_set_main_loop_arg(CallFrame, kept, 0, 1);
}

bool AudioAfterFirstFrame() { return true; }

void IdleInBackground() {}  // hidden pages get no animation frames at all

}  // namespace platform
