/*
 * Drives a target's ring image and its power label. Either pointer may be null, in which case the
 * calls that concern it do nothing.
 */
#include "units/CircleProgress.h"

#include <string>

#include "engine/UI.h"

void CircleProgress::SetProgress(float v) {
  if (m_ProgressImage) m_ProgressImage->setFillAmount(v);
}

void CircleProgress::ActivateCircleProgress() {
  if (m_ProgressImage && !m_ProgressImage->enabled()) m_ProgressImage->setEnabled(true);
}

void CircleProgress::SetProgressClockwise(bool b) {
  if (m_ProgressImage) m_ProgressImage->fillClockwise = b;
}

void CircleProgress::SetDefendPower(int32_t p) {
  if (m_PowerText) m_PowerText->text = p == 0 ? std::string() : std::to_string(p);
}
