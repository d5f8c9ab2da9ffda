#include "economy/MillWheel.h"

#include "economy/TrainIndicator.h"
#include "ui/AnimateObject.h"
#include "ui/UIManager.h"

void MillWheel::OnFrame() {
  if (!Spin) return;
  if (!panel_ && UIManager::instance)
    for (const engine::Ref<TrainIndicator>& p : UIManager::instance->TrainIndicators)
      if (p && p->MillIndex == MillIndex) panel_ = p;
  const bool turning = panel_ && panel_->CycleRunning();
  if (Spin->rotate != turning) Spin->rotate = turning;
}
