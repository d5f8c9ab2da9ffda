#pragma once
// The single-instance rule of the run managers (ads, analytics, reminders): the first one of a run
// publishes itself and persists across scene loads; a copy made by a later scene load removes its
// own object instead. `published` tells a live instance from one left over by an ended run.
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/World.h"

// True when `self` is now the published instance; false for a copy, whose object is on its way out.
template <class T>
bool ClaimRunInstance(T* self, T*& instance, engine::Ref<T>& published) {
  if (instance && !published) instance = nullptr;  // left over from an ended run
  if (instance && instance != self) {
    self->world().Destroy(&self->gameObject());
    return false;
  }
  instance = self;
  published = engine::Ref<T>(self);
  self->world().DontDestroyOnLoad(&self->gameObject());
  return true;
}

template <class T>
void ReleaseRunInstance(const T* self, T*& instance) {
  if (instance == self) instance = nullptr;
}
