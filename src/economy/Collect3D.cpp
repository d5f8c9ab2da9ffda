/*
 * Pays a pickup out once and takes it out of play. A tap, or a touch by an object on the collect
 * layer, leads to Collect, which picks the path by ObjectType; each path latches m_Collected
 * first, then starts the wallet's reward flights and reports the earning. A pile also drops its
 * stored key and its object, while an opened chest stays in the scene and runs its action after a
 * delay. The chest's camera ride is a separate routine, tied to its tween callback through
 * m_CamTween.
 */
#include "economy/Collect3D.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "board/GameManager.h"
#include "economy/CollectionManager.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/World.h"
#include "units/Hero.h"

void Collect3D::Collect() {
  switch (ObjectType) {
    case COINS: CollectCoins(); break;
    case GEMS: CollectGems(); break;
    case CHEST: CollectChest(); break;
  }
}

void Collect3D::OnPointerDown() { Collect(); }

void Collect3D::OnTriggerEnter(engine::Component& otherCollider) {
  if (otherCollider.gameObject().layer() == kCollectLayer) Collect();
}

// A pile goes at the end of the frame; a second touch in the same frame must not pay again.
void Collect3D::CollectCoins() {
  if (m_Collected) return;
  m_Collected = true;
  if (CollectionManager::instance)
    CollectionManager::instance->SetCoinsFromHere(transform().position(), TotalCoins);
  CollectionManager::Earned("eggs", TotalCoins, 0);
  // A key left behind would let RestorePickups bring the pile back at the next start and pay it
  // again.
  Unstore();
  if (OnCollectCoins) OnCollectCoins();
  world().Destroy(&gameObject());
}

// Runs in the same order as CollectCoins; OnCollectCoins serves gem piles too, despite its name.
void Collect3D::CollectGems() {
  if (m_Collected) return;
  m_Collected = true;
  if (CollectionManager::instance)
    CollectionManager::instance->SetGemsFromHere(transform().position(), TotalGems);
  CollectionManager::Earned("crystals", 0, TotalGems);
  Unstore();
  if (OnCollectCoins) OnCollectCoins();
  world().Destroy(&gameObject());
}

void Collect3D::CollectChest() {
  // Before its contents are attached the chest would pay nothing and never open the win panel.
  if (!Armed || m_Collected) return;
  m_Collected = true;
  if (GameManager::instance) GameManager::instance->SetLevelWon(GameManager::kWonChestPaid);  // pays once
  world().audio().Play(engine::Sound::ChestOpen);
  engine::GameObject& model = animator ? animator->gameObject() : gameObject();
  const glm::vec3 from = model.transform().position();
  if (CollectionManager::instance) {
    CollectionManager::instance->SetCoinsFromHere(from, TotalCoins);
    CollectionManager::instance->SetGemsFromHere(from, TotalGems);
  }
  CollectionManager::Earned("chest", TotalCoins, TotalGems);
  if (OnCollectCoins) {
    // The delayed call gets its own copy of the action, so it does not reach back into this
    // component when it fires.
    auto action = OnCollectCoins;
    engine::Delay(world(), kChestPanelDelay, [action] { action(); });
  }
  if (auto* col = model.GetComponent<engine::Collider>()) col->setEnabled(false);
}

void Collect3D::ChestAnimation() { StartRoutine(ChestCollectAnimation()); }

// Moves the camera under a rotator that is itself a child of the chest, then turns it towards the
// chest every frame until the camera tween ends.
engine::Routine Collect3D::ChestCollectAnimation() {
  engine::Camera* cam = world().mainCamera();
  if (!cam) co_return;
  for (Hero* h : world().FindObjectsOfType<Hero>()) {
    h->SetHeroState(HERO_STATE::CHEER);
    h->LookAtY(glm::vec3(0.0f));
  }
  engine::GameObject* rotator = world().CreateObject("Rotator");
  rotator->transform().setPosition(glm::vec3(0.0f));
  rotator->transform().setRotation(glm::quat(1, 0, 0, 0));
  rotator->transform().setParent(&transform(), true);
  engine::Transform& camT = cam->transform();
  camT.setParent(&rotator->transform(), true);
  if (GameManager::instance) GameManager::instance->ChangeCam(false);

  const glm::vec3 c = transform().position();
  engine::Ref<engine::GameObject> rot(rotator);
  engine::Ref<engine::Camera> camRef(cam);
  engine::Animator* anim = animator;
  engine::Ref<Collect3D> self(this);
  // The target is built from the chest's world position but applied as a local one, which agrees
  // while the rotator sits unrotated at the origin. A chest at (2, 0, 5) gives (-1, 2.7, -2).
  m_CamTween = engine::tween::MoveLocal(camT, {c.x - 3.0f, c.y + 2.7f, c.z - 7.0f}, 1.5f);
  // The second tween replaces m_CamTween inside the callback, which keeps the loop below running
  // for the drift as well. Without a camera no new tween is set and the loop ends.
  m_CamTween.OnComplete([self, rot, camRef, anim] {
    if (!self) return;
    if (anim) anim->SetTrigger("open");
    if (rot) engine::tween::RotateEuler(rot->transform(), {0, 4, 0}, 5.0f)
                 .SetEase(engine::Ease::Linear);
    if (camRef)
      self->m_CamTween =
          engine::tween::MoveLocal(camRef->transform(), {0.6f, 5.0f, -7.0f}, 5.0f).SetEase(engine::Ease::Linear);
  });
  LerpCam = 0;
  while (true) {
    if (!m_CamTween.IsActive() || !camRef) co_return;
    // LerpCam is the time in seconds since the loop began, used as the turn's share: at 0.25 s a
    // frame closes a quarter of the remaining angle, and from 1 s on the camera faces the chest
    // exactly.
    LerpCam += world().deltaTime();
    const glm::vec3 camPos = camT.position();
    const glm::vec3 dir = c - camPos;
    // Normalizing a zero vector would put NaN into the camera's rotation.
    if (glm::length(dir) > 1e-5f)
      camT.setRotation(engine::Slerp(camT.rotation(), engine::LookRotation(glm::normalize(dir)),
                                     std::min(LerpCam, 1.0f)));
    co_await engine::NextFrame();
  }
}

// ---- store of piles ----

std::string Collect3D::ToStoreJson() const {
  const glm::vec3 p = transform().position();
  // ParseStoredPile reads this text back, so both must agree on the field names. The kind is the
  // enum's number: reordering OBJECT_TYPE would change what piles already stored turn into.
  nlohmann::json j{{"kind", static_cast<int>(ObjectType)}, {"x", p.x}, {"y", p.y}, {"z", p.z},
                   {"coins", TotalCoins}, {"gems", TotalGems}};
  return j.dump();
}

void Collect3D::Store() {
  if (StoreId <= 0 || ObjectType == CHEST) return;
  world().prefs().SetString(CollectionManager::kPickupKeyPrefix + std::to_string(StoreId), ToStoreJson());
}

void Collect3D::Unstore() {
  if (StoreId <= 0) return;
  world().prefs().DeleteKey(CollectionManager::kPickupKeyPrefix + std::to_string(StoreId));
  // Clearing the id makes a second call do nothing.
  StoreId = 0;
}
