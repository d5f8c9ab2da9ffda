#pragma once
// A glossy stripe swept across a UI element every few seconds, optionally after two heartbeat pulses
// of the element (the parent of the object carrying this component). One routine per element.
#include "engine/Component.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
}

class Shining : public engine::Component {
 public:
  engine::GameObject* shine = nullptr;  // the stripe, a child of the element, moved along local X
  float duration = 1;                   // one sweep
  float periodicity = 2;                // pause after each sweep
  bool startOnEnable = false;
  bool isHeartBeatAnimation = false;
  bool shouldPlayEffect = false;
  bool isPlaying = false;  // a routine has taken the effect
  float cachedXPos = 0;    // where the stripe rests

  void OnStart() override;
  void OnEnabled() override;
  void OnDisabled() override;

  // Lets the effect play; resumes the routine if one is alive, else starts one.
  void StartShine();
  // Idles the effect; the routine stays alive and waits for the next StartShine.
  void StopShine();

  bool routineRunning() const { return IsRoutineRunning(m_Routine); }

 private:
  engine::Routine ShineRoutine();
  void StartRoutineOnce();
  engine::RoutineHandle m_Routine;
};
