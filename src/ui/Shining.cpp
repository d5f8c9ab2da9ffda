/*
 * Runs one looping routine that pulses the parent element if asked, sweeps the stripe across it
 * and pauses. Starting and stopping mostly flip shouldPlayEffect, which the routine reads at the
 * top of a pass, so a stop lets the current pass finish. Disabling drops the routine, and a later
 * start creates a new one.
 */
#include "ui/Shining.h"

#include "engine/GameObject.h"
#include "engine/Tween.h"

void Shining::OnStart() {
  if (shine) cachedXPos = shine->transform().localPosition().x;
}

void Shining::OnEnabled() {
  if (!startOnEnable) return;
  shouldPlayEffect = true;
  StartRoutineOnce();
}

void Shining::OnDisabled() {
  // The engine ends this component's routines now, so nothing holds the effect any more.
  if (startOnEnable) shouldPlayEffect = false;
  isPlaying = false;
  // An empty handle makes the next StartRoutineOnce start afresh.
  m_Routine = {};
}

void Shining::StartShine() {
  shouldPlayEffect = true;
  StartRoutineOnce();
}

void Shining::StopShine() {
  shouldPlayEffect = false;
  isPlaying = false;
}

void Shining::StartRoutineOnce() {
  if (IsRoutineRunning(m_Routine)) {
    isPlaying = true;  // the idle routine picks the effect up again
    return;
  }
  m_Routine = StartRoutine(ShineRoutine());
}

engine::Routine Shining::ShineRoutine() {
  if (isPlaying) co_return;
  isPlaying = true;
  while (true) {
    while (!shouldPlayEffect) co_await engine::NextFrame();
    engine::Transform* element = transform().parent();
    if (isHeartBeatAnimation && element) {
      for (int pulse = 0; pulse < 2; ++pulse) {
        engine::tween::Scale(*element, glm::vec3(1.1f), 0.25f).OnComplete([ref = engine::Ref<Shining>(this)] {
          if (!ref) return;
          if (engine::Transform* e = ref->transform().parent()) engine::tween::Scale(*e, glm::vec3(1.0f), 0.25f);
        });
        // Covers the 0.25 s growth and the 0.25 s shrink chained to it, so pulses do not overlap.
        co_await engine::WaitSeconds(0.5f);
      }
    }
    if (shine) {
      engine::Transform& stripe = shine->transform();
      // The target mirrors the start: a stripe resting at -150 sweeps to 150.
      engine::Tween sweep =
          engine::tween::MoveLocalAxis(stripe, 0, -stripe.localPosition().x, duration).SetEase(engine::Ease::Linear);
      co_await engine::WaitForTween(sweep);
      // A zero duration puts the stripe back at its rest without a visible return sweep.
      engine::tween::MoveLocalAxis(stripe, 0, cachedXPos, 0).SetEase(engine::Ease::Linear);
    }
    co_await engine::WaitSeconds(periodicity);
  }
}
