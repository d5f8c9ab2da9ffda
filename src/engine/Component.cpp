/*
 * Forwards a component's requests to the World, which it reaches through its GameObject. The
 * enabling and wake calls do nothing while unattached, but transform(), world() and the routine
 * calls need an owner.
 */
#include "engine/Component.h"

#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

Component::Component() : life_(Life::Make()) {}

Component::~Component() {
  if (life_->alive) life_->alive = false;  // read-only when already gone: may run on another thread
}

Transform& Component::transform() const { return go_->transform(); }
World& Component::world() const { return go_->world(); }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // The flag is set first because RefreshLive is handed only the component and has to read the new
  // state from it.
  if (go_) go_->world().RefreshLive(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && go_ && go_->activeInHierarchy() && life_->alive && !removing_ && !go_->dying_;
}

RoutineHandle Component::StartRoutine(Routine r) { return world().StartRoutine(*this, std::move(r)); }
void Component::StopRoutine(RoutineHandle h) { world().StopRoutine(h); }
void Component::StopAllRoutines() { world().StopRoutines(*this); }
bool Component::IsRoutineRunning(RoutineHandle h) const { return world().IsRoutineRunning(h); }
void Component::WakeAfterFrame() {
  if (go_) go_->world().Wake(*this, 1);
}

void Component::WakePhysics() {
  // demandHooks_ holds bits while Wake takes a number: bit 4 goes with 2, bit 1 with 0.
  if (go_ && (demandHooks_ & 4)) go_->world().Wake(*this, 2);
}

void Component::WakeFrame() {
  if (go_ && (demandHooks_ & 1)) go_->world().Wake(*this, 0);
}

}  // namespace engine
