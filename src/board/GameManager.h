#pragma once
// The global values of a game scene: game state, environment, knight limit and price, home upgrade
// price. Pays for a bought knight. Re-created by every scene load; nothing here is stored.
#include <cstdint>
#include <vector>

#include "board/GameTypes.h"
#include "engine/Component.h"

namespace engine {
class GameObject;
}

class GameManager : public engine::Component {
 public:
  static GameManager* instance;

  GAME_STATE GameState = GAME_STATE::NONE;
  GAME_ENVIRONMENT GameEnvironment = GRASSLAND1;
  std::vector<engine::GameObject*> HideObjects;
  int32_t MaxZereriGround = 12;
  int32_t CurrentZereriCost = 100;
  int32_t UpdateHomeCost = 200;

  // Takes CurrentZereriCost from the wallet, doubles the price (saturating at INT32_MAX), refreshes the HUD.
  void BuyZereri();
  void ChangeCam(bool i_Val);

  // Doubling that never wraps: anything above INT32_MAX / 2 becomes INT32_MAX (negatives stay doubled
  // down to INT32_MIN). The home's upgrade price uses it too.
  static int32_t DoublePrice(int32_t price);

  void OnCreate() override;
  void OnStart() override;  // reports the level start
  void OnDestroyed() override;
};
