#include "engine/Animator.h"

#include "engine/World.h"

namespace engine {

namespace {
template <class M, class V = typename M::mapped_type>
V Get(const M& m, const std::string& key) {
  auto it = m.find(key);
  return it == m.end() ? V{} : it->second;
}
}  // namespace

void Animator::SetInteger(const std::string& n, int v) { ints_[n] = v; }
int Animator::GetInteger(const std::string& n) const { return Get(ints_, n); }
void Animator::SetFloat(const std::string& n, float v) { floats_[n] = v; }
float Animator::GetFloat(const std::string& n) const { return Get(floats_, n); }
void Animator::SetBool(const std::string& n, bool v) { bools_[n] = v; }
bool Animator::GetBool(const std::string& n) const { return Get(bools_, n); }

void Animator::SetTrigger(const std::string& n) {
  triggers_[n] = true;
  ++triggerCounts_[n];
  lastTrigger = n;
  stateTime = 0;
}
void Animator::ResetTrigger(const std::string& n) { triggers_.erase(n); }
bool Animator::WasTriggered(const std::string& n) const { return Get(triggers_, n); }
bool Animator::ConsumeTrigger(const std::string& n) {
  bool was = WasTriggered(n);
  triggers_.erase(n);
  return was;
}
int Animator::TriggerCount(const std::string& n) const { return Get(triggerCounts_, n); }

// The count runs from the frame the animator starts in (that frame's time included) while it is
// active and enabled, as a sum of the frame times would.
StateTime::operator float() const {
  if (!running_) return base_;
  return base_ + static_cast<float>(const_cast<Animator*>(owner_)->world().time() - since_);
}

StateTime& StateTime::operator=(float seconds) {
  base_ = seconds;
  if (running_) since_ = const_cast<Animator*>(owner_)->world().time();
  return *this;
}

void Animator::OnStart() {
  stateTime.base_ = stateTime;
  stateTime.running_ = true;
  stateTime.since_ = world().time() - deltaTime();
}

void Animator::OnEnabled() {
  if (!started() || stateTime.running_) return;
  stateTime.running_ = true;
  stateTime.since_ = world().time();
}

void Animator::OnDisabled() {
  if (!stateTime.running_) return;
  stateTime.base_ = stateTime;
  stateTime.running_ = false;
}

}  // namespace engine
