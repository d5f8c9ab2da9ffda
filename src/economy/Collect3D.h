#pragma once
// A world pickup: a coin pile, gems, or the victory chest. Tapped, or touched by an object on
// physics layer 9, it hands its amounts to the wallet's reward flights.
//
// Coin and gem piles are stored while they lie on the board (key "Pickup_<id>", one JSON line)
// so that they survive a restart; collecting one removes its key. The chest is armed with its
// amounts 0.5 s after it appears; until then it ignores taps.
#include <cstdint>
#include <functional>
#include <string>

#include "board/GameTypes.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/Tween.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

class Collect3D : public engine::Component {
 public:
  static constexpr int kCollectLayer = 9;
  static constexpr float kChestPanelDelay = 1.5f;

  // ---- editor-set ----
  engine::Animator* animator = nullptr;  // chest: model with the trigger "open" and the collider
  OBJECT_TYPE ObjectType = COINS;

  // ---- set by the wallet ----
  int32_t TotalCoins = 0;
  int32_t TotalGems = 0;
  std::function<void()> OnCollectCoins;
  bool Armed = true;  // the chest is created unarmed and armed by SetCollectionValue
  int32_t StoreId = 0;  // >0 while the pile is stored under "Pickup_<StoreId>"

  void CollectCoins();
  void CollectGems();
  void CollectChest();
  void Collect();  // dispatch on ObjectType
  bool Collected() const { return m_Collected; }

  engine::Routine ChestCollectAnimation();
  void ChestAnimation();
  float LerpCam = 0;

  // Store form of a pile: {"kind":0,"x":..,"y":..,"z":..,"coins":..,"gems":..}
  std::string ToStoreJson() const;
  void Store();    // writes "Pickup_<StoreId>" (StoreId must be set)
  void Unstore();  // removes the key, if stored

  // ---- engine entry points ----
  void OnPointerDown() override;
  void OnTriggerEnter(engine::Component& otherCollider) override;

 private:
  bool m_Collected = false;
  engine::Tween m_CamTween;
};
