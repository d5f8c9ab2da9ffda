#include "units/Crystal.h"

#include "board/GridHelper.h"
#include "board/Wallet.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "units/Hero.h"

void Crystal::OnStart() { ApplyStoredDamage(); }

void Crystal::OnFrame() {
  if (heros.empty()) return;
  PrefetchWork();
  WakeFrame();  // next frame too while knights are listed (with none it returns at once)
  // Every working knight adds whole points per second: (power × 3) ÷ defence, truncated.
  for (int i = static_cast<int>(heros.size()) - 1; i >= 0 && !m_MinedOut; --i) {
    Hero* h = heros[i].get();
    if (h && h->HeroState() == HERO_STATE::WORKING) {
      // In 64 bits: a stored power near the 32-bit limit must not overflow the product.
      const int64_t perSecond = DefendPower != 0 ? (int64_t{h->HeroPower} * 3) / DefendPower : 0;
      world().audio().Play(engine::Sound::Work);
      SetHelth(deltaTime() * static_cast<float>(perSecond));
    } else {
      heros.erase(heros.begin() + i);
    }
  }
}

void Crystal::SetHelth(float iHelth) {
  if (m_MinedOut) return;
  if (CurrentHelth >= 0) {
    IndicatorHandler::SetHelth(iHelth);
    return;
  }
  m_MinedOut = true;
  world().audio().Play(engine::Sound::CrystalMined);
  for (engine::Ref<Hero>& ref : heros) {
    Hero* h = ref.get();
    if (!h) continue;
    if (h->crystal == this) h->crystal.reset();
    h->SetHeroState(HERO_STATE::IDLE);
  }
  heros.clear();
  if (GridHelper::instance && CurrentCell) GridHelper::instance->AddAsAvilabeCell(CurrentCell);
  const int gems = world().random().Range(3, 5);
  if (Wallet* wallet = world().Get<Wallet>()) wallet->Set3DGemsHere(transform().position(), gems, nullptr);
  if (engine::GameObject* ring = IndicatorObject()) world().Destroy(ring);
  world().Destroy(&gameObject());
}
