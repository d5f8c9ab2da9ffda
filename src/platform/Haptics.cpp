/*
 * Opens the first haptic device that can rumble and plays pulses on it at a fixed strength; in the
 * browser it sets up nothing and hands each pulse to the vibrate call.
 */
#include "platform/Haptics.h"

#include <SDL2/SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

namespace platform {

namespace {
constexpr float kStrength = 0.6f;
}

Haptics::Haptics() {
#ifndef __EMSCRIPTEN__  // SDL's haptics are a dummy in the browser
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
  subsystem_ = true;
  for (int i = 0; i < SDL_NumHaptics() && !device_; ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) device_ = h;
    else if (h) SDL_HapticClose(h);
  }
#endif
}

Haptics::~Haptics() {
  // The device is closed before its subsystem, and subsystem_ keeps the quit paired with an init
  // that succeeded.
  if (device_) SDL_HapticClose(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

bool Haptics::available() const {
#ifdef __EMSCRIPTEN__
  return true;
#else
  return device_ != nullptr;
#endif
}

void Haptics::Pulse(int ms) {
  if (ms <= 0) return;
#ifdef __EMSCRIPTEN__
  emscripten_vibrate(ms);
#else
  if (device_) SDL_HapticRumblePlay(device_, kStrength, static_cast<Uint32>(ms));
#endif
}

}  // namespace platform
