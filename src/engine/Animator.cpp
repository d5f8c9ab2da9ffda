/*
 * Keeps named parameters in one list searched from the front, and works out the time since the
 * last trigger on demand. Setters go through Slot, which adds a missing entry; getters go through
 * Find and fall back to zero or false. The clock is a stored sum plus, while running, the world
 * time since it last resumed.
 */
#include "engine/Animator.h"

#include "engine/World.h"

namespace engine {

const Animator::Param* Animator::Find(Kind kind, const std::string& name) const {
  for (const Param& p : params_)
    if (p.kind == kind && p.name == name) return &p;
  return nullptr;
}

// The reference holds only until another Slot call adds an entry, since a growing vector moves its
// elements.
Animator::Param& Animator::Slot(Kind kind, const std::string& name) {
  for (Param& p : params_)
    if (p.kind == kind && p.name == name) return p;
  return params_.emplace_back(Param{name, kind});
}

void Animator::SetInteger(const std::string& n, int v) { Slot(Kind::Int, n).count = v; }
int Animator::GetInteger(const std::string& n) const {
  const Param* p = Find(Kind::Int, n);
  return p ? p->count : 0;
}
void Animator::SetFloat(const std::string& n, float v) { Slot(Kind::Float, n).value = v; }
float Animator::GetFloat(const std::string& n) const {
  const Param* p = Find(Kind::Float, n);
  return p ? p->value : 0.0f;
}
void Animator::SetBool(const std::string& n, bool v) { Slot(Kind::Bool, n).flag = v; }
bool Animator::GetBool(const std::string& n) const {
  const Param* p = Find(Kind::Bool, n);
  return p && p->flag;
}

// Setting a trigger twice before it is consumed leaves one set flag but a count of 2.
void Animator::SetTrigger(const std::string& n) {
  Param& p = Slot(Kind::Trigger, n);
  p.flag = true;
  ++p.count;
  lastTrigger = n;
  stateTime = 0;
}
// Searches by itself so that an unknown name adds no entry; the count is kept.
void Animator::ResetTrigger(const std::string& n) {
  for (Param& p : params_)
    if (p.kind == Kind::Trigger && p.name == n) p.flag = false;
}
bool Animator::WasTriggered(const std::string& n) const {
  const Param* p = Find(Kind::Trigger, n);
  return p && p->flag;
}
bool Animator::ConsumeTrigger(const std::string& n) {
  bool was = WasTriggered(n);
  ResetTrigger(n);
  return was;
}
int Animator::TriggerCount(const std::string& n) const {
  const Param* p = Find(Kind::Trigger, n);
  return p ? p->count : 0;
}

// The count runs from the frame the animator starts in (that frame's time included) while it is
// active and enabled, as a sum of the frame times would.
StateTime::operator float() const {
  if (!running_) return base_;
  // With base_ 2, since_ 10 and world time 13 this reads 5. The subtraction is done in double,
  // before precision is lost to float.
  return base_ + static_cast<float>(const_cast<Animator*>(owner_)->world().time() - since_);
}

StateTime& StateTime::operator=(float seconds) {
  base_ = seconds;
  // Without this, time already counted would be added to the new value.
  if (running_) since_ = const_cast<Animator*>(owner_)->world().time();
  return *this;
}

void Animator::OnStart() {
  stateTime.base_ = stateTime;
  stateTime.running_ = true;
  stateTime.since_ = world().time() - deltaTime();
}

void Animator::OnEnabled() {
  // Resuming a running clock would move since_ and lose the time counted so far.
  if (!started() || stateTime.running_) return;
  stateTime.running_ = true;
  stateTime.since_ = world().time();
}

void Animator::OnDisabled() {
  if (!stateTime.running_) return;
  // Must precede clearing running_, or the read would return the old base_ without the elapsed
  // time.
  stateTime.base_ = stateTime;
  stateTime.running_ = false;
}

}  // namespace engine
