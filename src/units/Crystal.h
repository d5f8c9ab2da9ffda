#pragma once
// A crystal block on a cell. Every working knight adds damage, in whole points per second; a mined-out
// crystal frees its cell and drops 3 or 4 gems.
#include "units/IndicatorHandler.h"

namespace engine {
class Transform;
}

class Crystal : public IndicatorHandler {
 public:
  Crystal() { FrameOnDemand(); }  // a frame call only while knights are listed on it
  engine::Transform* PowerIndcatorPos = nullptr;  // world anchor of the ring

  void OnStart() override;  // the start hook: the damage mined before a restart
  void OnFrame() override;
  void SetHelth(float iHelth) override;

  bool MinedOut() const { return m_MinedOut; }

 private:
  bool m_MinedOut = false;
};
