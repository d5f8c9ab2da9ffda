#pragma once
// Animation parameters by name. There are no clips: the renderer and the tests read the
// parameters back. A trigger stays set from SetTrigger until ResetTrigger or ConsumeTrigger;
// WasTriggered only looks. Each trigger also counts how often it was set.
// stateTime is the game time since the last SetTrigger (or since the start).
#include <map>
#include <string>

#include "engine/Component.h"

namespace engine {

class Animator : public Component {
 public:
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;  // 0 when never set
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;

  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool WasTriggered(const std::string& name) const;  // set and not yet reset or consumed
  bool ConsumeTrigger(const std::string& name);       // reads and clears
  int TriggerCount(const std::string& name) const;    // how often SetTrigger was called

  std::string lastTrigger;
  float stateTime = 0;

  void OnFrame() override;

 private:
  std::map<std::string, int> ints_;
  std::map<std::string, float> floats_;
  std::map<std::string, bool> bools_;
  std::map<std::string, bool> triggers_;
  std::map<std::string, int> triggerCounts_;
};

}  // namespace engine
