#pragma once
// A particle effect as the game sees it: playing or not. The renderer draws it from
// color/time(); without loop it stops by itself after `duration` seconds of game time.
#include <glm/glm.hpp>

#include "engine/Component.h"

namespace engine {

class ParticleSystem : public Component {
 public:
  float duration = 1;
  bool loop = false;
  bool playOnStart = false;
  glm::vec4 color{1};

  void Play();   // restarts from time 0
  void Stop();
  bool IsPlaying() const { return playing_; }
  float time() const { return time_; }  // seconds since Play
  int playCount() const { return plays_; }

  void OnStart() override;
  void OnFrame() override;

 private:
  bool playing_ = false;
  float time_ = 0;
  int plays_ = 0;
};

}  // namespace engine
