#include "economy/MillWheel.h"

#include "board/GameSignals.h"
#include "economy/TrainIndicator.h"
#include "engine/AnimateObject.h"
#include "engine/World.h"

// The wheel hears of every production panel a mill puts up and keeps those of its own mill.
void MillWheel::OnCreate() {
  const engine::Ref<MillWheel> self(this);
  subscription_ = world().registry().Shared<GameSignals>().MillPanelOpened.Add([self](TrainIndicator* panel) {
    if (MillWheel* w = self.get(); w && panel && panel->MillIndex == w->MillIndex) w->panels_.emplace_back(panel);
  });
}

void MillWheel::OnDestroyed() { world().registry().Shared<GameSignals>().MillPanelOpened.Remove(subscription_); }

void MillWheel::OnFrame() {
  if (!Spin) return;
  if (!panel_)
    for (const engine::Ref<TrainIndicator>& p : panels_)
      if (p) {
        panel_ = p;
        break;
      }
  const bool turning = panel_ && panel_->CycleRunning();
  if (Spin->rotate != turning) Spin->rotate = turning;
}
