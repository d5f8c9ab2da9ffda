#pragma once
// Puts each egg's wobble out of step with the others.
#include "engine/Component.h"

class Egg_anim : public engine::Component {
 public:
  void OnStart() override;  // random "Offset" 0..1 on the egg's animator
};
