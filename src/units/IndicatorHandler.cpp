/*
 * Keeps the health, defend power and list of knights of something that knights work on, and shows
 * them on a ring. Damage and power are mirrored into the cell's record, from which
 * ApplyStoredDamage and SetCurrentIndicator restore them. AddHero wakes the frame call, and
 * LastWorker finds the knight whose turn it is.
 */
#include "units/IndicatorHandler.h"

#include <algorithm>
#include <string>

#include "board/Cell.h"
#include "engine/GameObject.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "units/CircleProgress.h"
#include "units/Hero.h"

// Takes an amount off the health: with 100 at the start, a first call with 25 shows 0.75 on the
// ring and records 25 as damage.
void IndicatorHandler::SetHelth(float iHelth) {
  CircleProgress* ring = CurrentIndicator.get();
  if (ring && ring != ringHint_) {  // the addresses are taken while the ring is known to be alive
    ringHint_ = ring;
    ringLifeHint_ = ring->life().get();
    ringImageHint_ = ring->m_ProgressImage;
    ringFillHint_ = ring->m_ProgressImage ? &ring->m_ProgressImage->fillAmount : nullptr;
  }
  if (ring) ring->ActivateCircleProgress();
  CurrentHelth -= iHelth;
  if (ring) ring->SetProgress(CurrentHelth / StartHelth);
  if (CurrentCell) CurrentCell->CellFile.EnemyHelth = StartHelth - CurrentHelth;
}

void IndicatorHandler::ApplyStoredDamage() {
  if (!CurrentCell) return;
  const float stored = CurrentCell->CellFile.EnemyHelth;
  const float applied = StartHelth - CurrentHelth;
  // Applies only the missing part: 40 stored and 10 already taken leaves 30, so a second call
  // changes nothing. The qualified call bypasses overrides such as Enemy's.
  if (stored != 0.0f && stored != applied) IndicatorHandler::SetHelth(stored - applied);
}

void IndicatorHandler::SetCurrentIndicator(engine::GameObject* indicator, int32_t iDefendPower) {
  CurrentIndicator = indicator ? indicator->GetComponent<CircleProgress>() : nullptr;
  auto choose = [&] { return iDefendPower != 0 ? iDefendPower : world().random().Range(1, 4); };
  if (CurrentCell) {
    // Chosen once and kept across restarts.
    if (CurrentCell->CellFile.EnemyPower == 0) CurrentCell->CellFile.EnemyPower = choose();
    DefendPower = CurrentCell->CellFile.EnemyPower;
  } else {
    DefendPower = choose();
  }
  if (indicator)
    if (auto* text = indicator->GetComponentInChildren<engine::Text>(true)) text->text = std::to_string(DefendPower);
}

bool IndicatorHandler::HasHero(const Hero* hero) const {
  return std::any_of(heros.begin(), heros.end(), [hero](const engine::Ref<Hero>& h) { return h.get() == hero; });
}

void IndicatorHandler::AddHero(Hero* hero) {
  if (hero && !HasHero(hero)) heros.emplace_back(hero);
  if (!heros.empty()) WakeFrame();
}

void IndicatorHandler::OnEnabled() {
  if (!heros.empty()) WakeFrame();
}

// Keeps the order of the others, on which LastWorker depends.
bool IndicatorHandler::RemoveHero(const Hero* hero) {
  auto it = std::find_if(heros.begin(), heros.end(), [hero](const engine::Ref<Hero>& h) { return h.get() == hero; });
  if (it == heros.end()) return false;
  heros.erase(it);
  return true;
}

engine::GameObject* IndicatorHandler::IndicatorObject() const {
  CircleProgress* ring = CurrentIndicator.get();
  return ring ? &ring->gameObject() : nullptr;
}

namespace {
inline void Prefetch(const void* p) {
  if (p) __builtin_prefetch(p);
}
}  // namespace

// The hints may outlive the ring, so they are only prefetched and never read through.
void IndicatorHandler::PrefetchWork() const {
  const engine::Ref<Hero>* entries = heros.data();
  const size_t n = heros.size();
  Prefetch(ringLifeHint_);
  Prefetch(ringHint_);
  Prefetch(ringImageHint_);
  Prefetch(ringFillHint_);
  if (CurrentCell) Prefetch(&CurrentCell->CellFile.EnemyHelth);
  // The last knights listed (the ones worked first): the entry, its token, then the knight.
  for (size_t i = n; i > 0 && i + 4 > n; --i)
    if (Hero* h = entries[i - 1].get()) Prefetch(&h->HeroPower);
}

// Drops dead and idle knights from the end until one is working: of working A, idle B and
// destroyed C, C and B go and A is returned.
Hero* IndicatorHandler::LastWorker(bool* dropped) {
  if (dropped) *dropped = false;
  while (!heros.empty()) {
    Hero* h = heros.back().get();
    if (h && h->HeroState() == HERO_STATE::WORKING) return h;
    heros.pop_back();
    if (dropped) *dropped = true;
  }
  return nullptr;
}
