#pragma once
// A world pickup: a coin pile, gems, or the victory chest. Tapped, or touched by an object on
// physics layer 9, it hands its amounts to the wallet's reward flights.
//
// Coin and gem piles are stored while they lie on the board (key "Pickup_<id>", one JSON line)
// so that they survive a restart; collecting one removes its key. The chest is armed with its
// amounts 0.5 s after it appears; until then it ignores taps.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "board/GameTypes.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/Tween.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

// A coin or gem pile as stored under "Pickup_<id>".
struct StoredPile {
  OBJECT_TYPE kind = COINS;
  glm::vec3 position{0.0f};
  int32_t coins = 0, gems = 0;
  bool clamped = false;  // an amount lay beyond 32 bits and was held at the nearest end
};
// Reads a stored pile: nullopt, with `why` naming the member, when the text is no pile of coins or
// gems (not a JSON object, a member missing or of another kind, a position that is no finite float).
std::optional<StoredPile> ParseStoredPile(std::string_view text, std::string& why);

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
