#pragma once
// Who drives the game's frames: a loop of its own on the desktop, the browser's animation frames
// in the web build (where nothing may block the page's only thread).
#include <functional>

namespace platform {

// Calls frame() until it returns false. `pace` holds the desktop loop near 60 frames a second
// where the swap does not wait for the display. In the web build the browser calls frame() once
// per animation frame and this never returns.
void RunFrameLoop(std::function<bool()> frame, bool pace);

// Seconds on a monotonic clock.
double NowSeconds();

// True in the browser: the sounds are made after the first frame is on screen (they cannot play
// before the player's first touch there anyway), so that making them does not hold up the start.
bool AudioAfterFirstFrame();

// One frame's worth of waiting while the game is in the background (a phone would not run it).
void IdleInBackground();

}  // namespace platform
