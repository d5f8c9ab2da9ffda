/*
 * Play restarts the clock and counts a play even mid-effect; Stop leaves time_ as it was, and
 * frames advance it only while playing.
 */
#include "engine/Particles.h"

namespace engine {

void ParticleSystem::Play() {
  playing_ = true;
  time_ = 0;
  ++plays_;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::OnStart() {
  if (playOnStart && !playing_) Play();
}

void ParticleSystem::OnFrame() {
  if (!playing_) return;
  time_ += deltaTime();
  if (!loop && time_ >= duration) playing_ = false;
}

}  // namespace engine
