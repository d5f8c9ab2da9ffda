#pragma once
// Short vibration pulses: SDL's haptic device where the machine has one, the browser's vibrate
// call in the web build. Without either a pulse does nothing.
struct _SDL_Haptic;

namespace platform {

class Haptics {
 public:
  Haptics();
  ~Haptics();
  Haptics(const Haptics&) = delete;
  Haptics& operator=(const Haptics&) = delete;

  void Pulse(int ms);
  bool available() const;

 private:
  _SDL_Haptic* device_ = nullptr;
  bool subsystem_ = false;
};

}  // namespace platform
