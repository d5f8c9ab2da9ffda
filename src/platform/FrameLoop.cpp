/*
 * Runs frames until one returns false, sleeping off what is left of each sixtieth of a second when
 * paced, and reads time from SDL's performance counter.
 */
#include "platform/FrameLoop.h"

#include <SDL2/SDL.h>

namespace platform {

namespace {
constexpr double kFrameSeconds = 1.0 / 60.0;
}

double NowSeconds() {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void RunFrameLoop(std::function<bool()> frame, bool pace) {
  for (;;) {
    const double start = NowSeconds();
    if (!frame()) return;
    if (pace) {
      const double spent = NowSeconds() - start;
      if (spent < kFrameSeconds) SDL_Delay(static_cast<Uint32>((kFrameSeconds - spent) * 1000.0));
    }
  }
}

bool AudioAfterFirstFrame() { return false; }

// With a null event SDL leaves what woke it in the queue, for the next poll.
void IdleInBackground() { SDL_WaitEventTimeout(nullptr, 100); }

}  // namespace platform
