/*
 * Takes an enemy from egg through hatching and fighting to its removal, driven by the knights
 * listed in heros. OnFrame hatches the egg, enters the attack state and turns one knight's power
 * into damage, which SetHelth applies until health is below zero. The end comes through SetHelth
 * or SetCoinFromHere; both test and set m_Gone, so coins are paid once. OnDestroyed then releases
 * the knights still listed.
 */
#include "units/Enemy.h"

#include <algorithm>

#include "board/Cell.h"
#include "board/GameManager.h"
#include "board/GridHelper.h"
#include "board/Wallet.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Particles.h"
#include "units/Hero.h"

namespace {
constexpr float kHatchDelay = 0.5f;
constexpr float kRemoveDelay = 2.0f;
}  // namespace

void Enemy::OnStart() {
  if (m_Gone) return;
  // Must run before ChangeVisuals: it leaves the chosen monster hidden, and ChangeVisuals shows
  // it.
  SetEnemyCharecter();
  // The stored value is damage already dealt, not health left; zero means an egg.
  const float stored = CurrentCell ? CurrentCell->CellFile.EnemyHelth : 0.0f;
  if (stored != 0.0f) {
    ChangeVisuals();
    // The offline progress may already have applied the stored damage: apply only what is missing.
    const float applied = StartHelth - CurrentHelth;
    // With StartHelth 100, CurrentHelth 70 and 50 stored, 30 is already applied and only 20 is
    // passed on.
    if (stored != applied) SetHelth(stored - applied);
  } else {
    m_EnemyState = ENEMY_STATE::EGG;
  }
}

void Enemy::SetEnemyCharecter() {
  const GAME_ENVIRONMENT env = GameManager::instance ? GameManager::instance->GameEnvironment : GRASSLAND1;
  switch (env) {
    case GRASSLAND2: SetCharecter(ENV2Monsters); break;
    case GRASSLAND3: SetCharecter(ENV3Monsters); break;
    default: SetCharecter(ENV1Monsters); break;
  }
}

void Enemy::SetCharecter(const std::vector<engine::PrefabRef>& list) {
  if (list.empty()) return;
  const int count = static_cast<int>(list.size());
  // A variant is drawn only for an undamaged enemy; a damaged one keeps its stored type and so
  // returns as the same monster.
  if (CurrentCell && CurrentCell->CellFile.EnemyHelth == 0.0f)
    CurrentCell->CellFile.EnemyType = world().random().Range(0, count);
  // A stored index outside the list (an edited save) falls back to the nearest variant.
  const int type = std::clamp(CurrentCell ? CurrentCell->CellFile.EnemyType : 0, 0, count - 1);
  engine::Transform* parent = Monster ? Monster->transform().parent() : &transform();
  engine::GameObject* variant = world().Instantiate(list[type], parent);
  if (!variant) return;
  variant->transform().setSiblingIndex(0);
  // The old monster goes only after its replacement exists, so a failed Instantiate leaves it in
  // place.
  if (Monster) world().Destroy(Monster);
  Monster = variant;
  m_Animator = variant->GetComponentInChildren<engine::Animator>(true);
  Monster->SetActive(false);
}

void Enemy::OnFrame() {
  if (heros.empty()) return;
  PrefetchWork();
  WakeFrame();  // next frame too while knights are listed (with none it returns at once)
  // While the hatch delay runs the enemy neither attacks nor takes damage from here.
  if (m_EnemyState == ENEMY_STATE::DIE || beingMosterTween.IsActive()) return;
  if (m_EnemyState == ENEMY_STATE::EGG) {
    SetEnemyState(ENEMY_STATE::MONSTER);
    return;
  }
  if (m_EnemyState != ENEMY_STATE::ATTACK) SetEnemyState(ENEMY_STATE::ATTACK);
  // One working knight deals the damage: the last one listed.
  bool dropped = false;
  Hero* h = LastWorker(&dropped);
  // If knights remain, the next frame goes back to ATTACK and fires that trigger again.
  if (dropped) SetEnemyState(ENEMY_STATE::IDLE);
  if (h) {
    world().audio().Play(engine::Sound::Work);
    // Power × 10 ÷ defence per second, with fractions kept: power 3 against defence 20 deals 1.5.
    SetHelth(deltaTime() * static_cast<float>(h->HeroPower) * 10.0f / static_cast<float>(DefendPower));
  }
}

void Enemy::SetEnemyState(ENEMY_STATE state) {
  // OnFrame and others may ask for the current state again; returning here keeps triggers and the
  // hatch from repeating.
  if (state == m_EnemyState) return;
  m_EnemyState = state;
  switch (state) {
    case ENEMY_STATE::MONSTER: SetMonster(); break;
    case ENEMY_STATE::IDLE: if (m_Animator) m_Animator->SetTrigger("idle"); break;
    case ENEMY_STATE::ATTACK: if (m_Animator) m_Animator->SetTrigger("attack"); break;
    case ENEMY_STATE::DIE: if (m_Animator) m_Animator->SetTrigger("die"); break;
    default: break;
  }
}

void Enemy::SetMonster() {
  world().audio().Play(engine::Sound::Hatch);
  if (Egg) Egg->SetActive(false);
  if (ParicaleEgg) {
    ParicaleEgg->SetActive(true);
    if (auto* ps = ParicaleEgg->GetComponent<engine::ParticleSystem>()) ps->Play();
  }
  // The enemy can be destroyed before the delay ends, so the callback holds a Ref and not this.
  engine::Ref<Enemy> self(this);
  beingMosterTween = engine::Delay(world(), kHatchDelay, [self] {
    Enemy* e = self.get();
    if (!e) return;
    if (e->Monster) e->Monster->SetActive(true);
    if (e->ParicaleEgg) e->ParicaleEgg->SetActive(false);
  });
}

void Enemy::SetHelth(float iHelth) {
  if (m_Gone) return;
  // Health of exactly zero still counts as alive. The call that takes it below zero only applies
  // damage; a later call runs the ending and ignores its argument.
  if (CurrentHelth >= 0) {
    IndicatorHandler::SetHelth(iHelth);
    return;
  }
  m_Gone = true;
  world().audio().Play(engine::Sound::MonsterDeath);
  if (GridHelper::instance && CurrentCell) GridHelper::instance->AddAsAvilabeCell(CurrentCell);
  SetEnemyState(ENEMY_STATE::DIE);
  if (engine::GameObject* ring = IndicatorObject()) world().Destroy(ring);
  // The cell is already free, but the body stays two seconds so the death animation can show.
  world().Destroy(&gameObject(), kRemoveDelay);
  if (Wallet* wallet = world().Get<Wallet>()) wallet->Set3DCoinHere(transform().position(), AfterDieCoins, nullptr);
}

// Ends the enemy at once, with no death state or delay, and saves the cell after freeing it.
void Enemy::SetCoinFromHere() {
  if (m_Gone) return;
  m_Gone = true;
  if (GridHelper::instance && CurrentCell) GridHelper::instance->AddAsAvilabeCell(CurrentCell);
  if (engine::GameObject* ring = IndicatorObject()) world().Destroy(ring);
  if (CurrentCell) CurrentCell->SaveCellData();
  if (Wallet* wallet = world().Get<Wallet>()) wallet->Set3DCoinHere(transform().position(), AfterDieCoins, nullptr);
  world().Destroy(&gameObject());
}

void Enemy::OnDestroyed() {
  if (CurrentCell) CurrentCell->ContentChanged();  // the egg is no longer there to be found
  for (engine::Ref<Hero>& ref : heros) {
    Hero* h = ref.get();
    if (!h) continue;
    // A knight may have another target by now, so only a link to this enemy is cleared.
    if (h->enemy == this) h->enemy.reset();
    h->SetHeroState(HERO_STATE::IDLE);
  }
  heros.clear();
}

void Enemy::CheckForStateChange() {
  // An unhatched egg stays an egg and a dead monster stays dead when the last knight leaves.
  if (m_EnemyState == ENEMY_STATE::EGG || m_EnemyState == ENEMY_STATE::DIE) return;
  if (heros.empty()) SetEnemyState(ENEMY_STATE::IDLE);
}

void Enemy::ChangeVisuals() {
  if (Egg) Egg->SetActive(false);
  if (Monster) Monster->SetActive(true);
  // Goes straight to a fighting or idle state, skipping MONSTER and with it the hatch sound and
  // delay.
  SetEnemyState(heros.empty() ? ENEMY_STATE::IDLE : ENEMY_STATE::ATTACK);
}
