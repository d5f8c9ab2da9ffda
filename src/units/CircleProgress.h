#pragma once
// The ring-shaped health indicator of a target, with its defend-power text.
#include <cstdint>

#include "engine/Component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class CircleProgress : public engine::Component {
 public:
  engine::Image* m_ProgressImage = nullptr;  // radial fill, disabled until the first damage
  engine::Text* m_PowerText = nullptr;

  void SetProgress(float v);
  void ActivateCircleProgress();
  void SetProgressClockwise(bool b);
  void SetDefendPower(int32_t p);  // empty text for 0
};
