/*
 * Runs the gate monster's fight and its death. While knights are listed, the frame call turns one
 * knight's power into damage and hands it to SetHelth, which passes it to the base class until
 * health has dropped below 0; the call after that starts the death. State changes go through
 * SetMonsterState, and m_Dead, set in Die, closes that path for good. Die then leaves two timers
 * running: the win with its chest, and the later removal of the object.
 */
#include "units/Monster.h"

#include "board/GameManager.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Particles.h"
#include "units/Hero.h"

namespace {
constexpr float kRiseHeight = 0.5f;
constexpr float kRiseTime = 0.5f;
}  // namespace

void Monster::OnStart() {
  SetEnvironmentVisuals();
  ApplyStoredDamage();
}

void Monster::SetEnvironmentVisuals() {
  const int env = GameManager::instance ? static_cast<int>(GameManager::instance->GameEnvironment) : 0;
  // An environment without an entry keeps the dragon already there: with three variants, 0 to 2
  // swap it and 3 does not.
  if (env >= 0 && env < static_cast<int>(ENVsCharecters.size())) SetVisuals(ENVsCharecters[env]);
}

void Monster::SetVisuals(const engine::PrefabRef& dragon) {
  if (!dragon) return;
  // The parent is read from the old dragon, so this must come before that dragon is destroyed
  // below.
  engine::Transform* parent = MonsterAnimator ? MonsterAnimator->transform().parent() : &transform();
  engine::GameObject* visual = world().Instantiate(dragon, parent);
  if (!visual) return;
  if (MonsterAnimator) world().Destroy(&MonsterAnimator->gameObject());
  MonsterAnimator = visual->GetComponentInChildren<engine::Animator>(true);
}

void Monster::OnFrame() {
  if (heros.empty() || m_Dead || MonsterState == MONSTER_STATE::DIE) return;
  if (MonsterState != MONSTER_STATE::ATTACK) SetMonsterState(MONSTER_STATE::ATTACK);
  // One working knight deals the damage: the last one listed.
  bool dropped = false;
  Hero* h = LastWorker(&dropped);
  // If workers remain, the next frame finds the state is not ATTACK and sets the attack trigger
  // again.
  if (dropped) SetMonsterState(MONSTER_STATE::IDLE);
  if (h) {
    world().audio().Play(engine::Sound::Work);
    // Power 3 against DefendPower 5 gives 3 * 10 / 5 = 6 points per second, so 100 health lasts
    // about 17 seconds.
    SetHelth(deltaTime() * static_cast<float>(h->HeroPower) * 10.0f / static_cast<float>(DefendPower));
  }
}

void Monster::SetHelth(float iHelth) {
  if (m_Dead) return;
  if (CurrentHelth >= 0) {
    IndicatorHandler::SetHelth(iHelth);
    return;
  }
  if (engine::GameObject* ring = IndicatorObject()) world().Destroy(ring);
  SetMonsterState(MONSTER_STATE::DIE);
}

void Monster::SetMonsterState(MONSTER_STATE state) {
  if (m_Dead) return;  // once dead it stays dead: no "idle" on the corpse, no second death
  MonsterState = state;
  switch (state) {
    case MONSTER_STATE::IDLE: if (MonsterAnimator) MonsterAnimator->SetTrigger("idle"); break;
    case MONSTER_STATE::ATTACK: if (MonsterAnimator) MonsterAnimator->SetTrigger("attack"); break;
    case MONSTER_STATE::DIE: Die(); break;
  }
}

void Monster::Die() {
  m_Dead = true;
  world().audio().Play(engine::Sound::MonsterDeath);
  if (MonsterAnimator) {
    MonsterAnimator->SetTrigger("die");
    engine::Transform& visual = MonsterAnimator->transform();
    engine::tween::MoveLocalAxis(visual, 1, visual.position().y + kRiseHeight, kRiseTime);
  }
  world().Destroy(&gameObject(), kRemoveDelay);
  if (DethParticle) DethParticle->Play();
  engine::Ref<Monster> self(this);
  // The win comes at 1.3 s and the removal at 3 s, so the position is still there for the chest.
  // If the monster went earlier, self is empty and nothing is won.
  m_WinCall = engine::Delay(world(), kWinDelay, [self] {
    Monster* m = self.get();
    if (!m) return;
    if (GameManager::instance) {
      GameManager::instance->GameState = GAME_STATE::WIN;
      GameManager::instance->SetLevelWon(GameManager::kWonChestWaiting);
    }
    m->world().audio().FadeOutMusic();
    m->world().audio().Play(engine::Sound::Win);
    if (Wallet* wallet = m->world().Get<Wallet>())
      wallet->Set3DChestHere(m->transform().position(), kChestCoins, kChestGems);
    if (m->MonsterAnimator) m->MonsterAnimator->gameObject().SetActive(false);
  });
}

void Monster::CheckForStateChange() {
  if (heros.empty()) SetMonsterState(MONSTER_STATE::IDLE);
}

void Monster::OnDestroyed() {
  for (engine::Ref<Hero>& ref : heros) {
    Hero* h = ref.get();
    if (!h) continue;
    // The knight lets go of this gate before its state changes, so it does not turn idle still
    // pointing at a target being destroyed.
    if (h->gate == this) h->gate.reset();
    h->SetHeroState(HERO_STATE::IDLE);
  }
  heros.clear();
}
