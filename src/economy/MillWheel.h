#pragma once
// The water wheel of an unlocked mill: it turns while the mill's production panel runs a cycle and
// stands still while the mill waits (to be started, or for its coins to be collected).
#include "engine/Component.h"
#include "engine/Object.h"

class AnimateObject;
class TrainIndicator;

class MillWheel : public engine::Component {
 public:
  // ---- set by the mill's builder ----
  int MillIndex = 0;
  AnimateObject* Spin = nullptr;

  void OnFrame() override;

 private:
  engine::Ref<TrainIndicator> panel_;
};
