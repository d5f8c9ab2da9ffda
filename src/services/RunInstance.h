#pragma once
// The single-instance rule of the run managers (ads, analytics, reminders): the first one of a run
// registers in its world and persists across scene loads; a copy made by a later scene load removes
// its own object instead. One left over by an ended run has gone with that run's objects, and the
// registry reads it as empty.
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/World.h"

// True when `self` is now the registered instance; false for a copy, whose object is on its way out.
template <class T>
bool ClaimRunInstance(T* self) {
  engine::World& w = self->world();
  if (T* current = w.template Get<T>(); current && current != self) {
    w.Destroy(&self->gameObject());
    return false;
  }
  w.registry().Register(self);
  w.DontDestroyOnLoad(&self->gameObject());
  return true;
}

template <class T>
void ReleaseRunInstance(T* self) {
  self->world().registry().Release(self);
}
