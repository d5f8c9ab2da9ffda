#pragma once
// The water wheel of an unlocked mill: it turns while the mill's production panel runs a cycle and
// stands still while the mill waits (to be started, or for its coins to be collected).
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

class AnimateObject;
class TrainIndicator;

class MillWheel : public engine::Component {
 public:
  // ---- set by the mill's builder ----
  int MillIndex = 0;
  AnimateObject* Spin = nullptr;

  void OnCreate() override;     // listens for its mill's production panel
  void OnDestroyed() override;
  void OnFrame() override;

 private:
  std::vector<engine::Ref<TrainIndicator>> panels_;  // its mill's panels, as they were put up
  engine::Ref<TrainIndicator> panel_;
  int subscription_ = 0;
};
