#pragma once
// The gate monster: a dragon on the gate cell. Its death plays once, and 1.3 s later the level is won
// and the victory chest (100 coins, 10 gems) appears in its place.
#include <vector>

#include "board/GameTypes.h"
#include "board/Wallet.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "units/IndicatorHandler.h"

namespace engine {
class Animator;
class ParticleSystem;
}  // namespace engine

class Monster : public IndicatorHandler {
 public:
  MONSTER_STATE MonsterState = MONSTER_STATE::IDLE;
  engine::Animator* MonsterAnimator = nullptr;  // on the visible dragon; its node is the visual

  // ---- editor-set (the prefab builder fills these) ----
  engine::ParticleSystem* DethParticle = nullptr;
  std::vector<engine::PrefabRef> ENVsCharecters;  // dragon variants by environment

  static constexpr float kWinDelay = 1.3f;
  static constexpr float kRemoveDelay = 3.0f;
  static constexpr int kChestCoins = Wallet::kChestCoins;
  static constexpr int kChestGems = Wallet::kChestGems;

  bool Dead() const { return m_Dead; }

  void OnStart() override;  // the start hook: the dragon of this environment, the stored damage
  void OnFrame() override;
  void OnDestroyed() override;
  void SetHelth(float iHelth) override;

  void SetEnvironmentVisuals();
  void SetVisuals(const engine::PrefabRef& dragon);
  void SetMonsterState(MONSTER_STATE state);
  void CheckForStateChange();

 private:
  void Die();
  bool m_Dead = false;  // the death sequence, the win and the chest happen once
  engine::DelayedCall m_WinCall;
};
