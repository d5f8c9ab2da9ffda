#pragma once
// The boot scene's only logic: 2 s of game time after its first frame, open the game scene.
#include "engine/Component.h"
#include "engine/Routine.h"

class LoadNextScene : public engine::Component {
 public:
  static constexpr int kNextScene = 1;  // the game scene's build index
  static constexpr float kDelaySeconds = 2.0f;

  void OnStart() override;
  void LoadNext();  // loads the game scene, once

 private:
  engine::Routine Wait();
  bool m_Loaded = false;
};
