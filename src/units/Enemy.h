#pragma once
// The egg that hatches into a monster when a knight registers on it; the monster loses health to
// one working knight at a time and leaves a coin pile when it dies.
#include <cstdint>
#include <vector>

#include "board/GameTypes.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "units/IndicatorHandler.h"

namespace engine {
class Animator;
class GameObject;
class Transform;
}  // namespace engine

class Enemy : public IndicatorHandler {
 public:
  Enemy() { FrameOnDemand(); }  // a frame call only while knights are listed on it
  engine::Transform* PowerIndcatorPos = nullptr;  // world anchor of the ring
  int32_t AfterDieCoins = 0;                      // coins dropped at death (set by the spawner)

  // ---- editor-set (the prefab builder fills these) ----
  engine::GameObject* Egg = nullptr;          // egg model
  engine::GameObject* Monster = nullptr;      // placeholder, replaced by the chosen variant at start
  engine::GameObject* ParicaleEgg = nullptr;  // hatching burst (carries a ParticleSystem)
  std::vector<engine::PrefabRef> ENV1Monsters, ENV2Monsters, ENV3Monsters;

  ENEMY_STATE EnemyState() const { return m_EnemyState; }
  engine::Animator* animator() const { return m_Animator; }
  bool Hatching() const { return beingMosterTween.IsActive(); }
  bool Gone() const { return m_Gone; }

  void OnStart() override;  // the start hook: choose the monster, restore stored damage
  void OnFrame() override;
  void OnDestroyed() override;
  void SetHelth(float iHelth) override;

  void ChangeVisuals();        // show the monster without the hatch
  void CheckForStateChange();  // IDLE once nobody is listed
  void SetCoinFromHere();      // died while the game was closed: pay out and go at once
  void SetEnemyState(ENEMY_STATE state);
  void SetEnemyCharecter();
  void SetCharecter(const std::vector<engine::PrefabRef>& list);
  void SetMonster();  // the hatch

 private:
  ENEMY_STATE m_EnemyState = ENEMY_STATE::EGG;
  bool m_Gone = false;  // died or paid out: the death runs once
  engine::Animator* m_Animator = nullptr;
  engine::DelayedCall beingMosterTween;
};
