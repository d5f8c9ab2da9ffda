#pragma once
// Animation parameters by name. There are no clips: the renderer and the tests read the
// parameters back. A trigger stays set from SetTrigger until ResetTrigger or ConsumeTrigger;
// WasTriggered only looks. Each trigger also counts how often it was set.
// stateTime is the game time since the last SetTrigger (or since the start), counted while the
// animator is active and enabled; it is worked out when read, so an animator costs no frame call.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {

class Animator;

// Reads as the float it stands for; assigning sets it.
class StateTime {
 public:
  operator float() const;
  StateTime& operator=(float seconds);

 private:
  friend class Animator;
  explicit StateTime(const Animator* owner) : owner_(owner) {}
  StateTime(const StateTime&) = delete;
  const Animator* owner_;
  float base_ = 0;       // counted up to `since_`
  double since_ = 0;     // world time the count last resumed at
  bool running_ = false;
};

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
  StateTime stateTime{this};

  void OnStart() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  // The parameters of every kind (an animator has a few): one short list rather than a map per kind.
  // Each kind names its own parameters ("Run" as a float and as a trigger are two).
  enum class Kind : uint8_t { Int, Float, Bool, Trigger };
  struct Param {
    std::string name;
    Kind kind;
    bool flag = false;  // a bool's value; a trigger: set and not yet reset or consumed
    int count = 0;      // an int's value; a trigger: how often it was set
    float value = 0;    // a float's value
  };
  std::vector<Param> params_;
  const Param* Find(Kind, const std::string& name) const;
  Param& Slot(Kind, const std::string& name);  // made when missing
};

}  // namespace engine
