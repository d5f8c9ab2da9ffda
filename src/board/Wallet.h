#pragma once
// What the board and the units ask of the wallet: the coin balance, a payment, and the pickups a
// beaten target drops. economy/CollectionManager implements it and publishes itself under it
// (world().Get<Wallet>()), so the folders below the economy reach the wallet without knowing it.
#include <cstdint>
#include <functional>

#include <glm/vec3.hpp>

namespace engine {
class GameObject;
}

class Wallet {
 public:
  // The victory chest the gate monster leaves (and a won level brings back until it pays).
  static constexpr int32_t kChestCoins = 100;
  static constexpr int32_t kChestGems = 10;

  virtual int32_t Coins() const = 0;
  virtual void AddCoins(int64_t delta) = 0;  // saturates at the int32 limits
  virtual engine::GameObject* Set3DCoinHere(glm::vec3 i_Position, int32_t i_Coins,
                                            std::function<void()> i_Action = {}) = 0;
  virtual void Set3DGemsHere(glm::vec3 i_Position, int32_t i_Gems, std::function<void()> i_Action = {}) = 0;
  virtual void Set3DChestHere(glm::vec3 i_Position, int32_t i_Coins, int32_t i_Gems) = 0;

 protected:
  ~Wallet() = default;
};
