#include "engine/Animator.h"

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

void Animator::OnFrame() { stateTime += deltaTime(); }

}  // namespace engine
