/*
 * Holds a delay in a routine, then loads the next scene at most once per component.
 */
#include "ui/LoadNextScene.h"

#include "engine/World.h"

void LoadNextScene::OnStart() { StartRoutine(Wait()); }

engine::Routine LoadNextScene::Wait() {
  co_await engine::WaitSeconds(kDelaySeconds);
  LoadNext();
}

void LoadNextScene::LoadNext() {
  if (m_Loaded) return;
  m_Loaded = true;
  world().LoadScene(kNextScene);
}
