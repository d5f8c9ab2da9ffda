#pragma once
// The global values of a game scene: game state, environment, knight limit and price, home upgrade
// price. Pays for a bought knight. Re-created by every scene load; the two prices are stored when
// they change and read back at creation (the level's values when nothing is stored), and so is the
// mark of a won level.
#include <cstdint>
#include <vector>

#include "board/GameTypes.h"
#include "engine/Component.h"
#include "engine/World.h"

namespace engine {
class GameObject;
class Prefs;
}

class GameManager : public engine::Component {
 public:
  static inline engine::Registered<GameManager> instance;  // the running world's (world().Get<GameManager>())

  // Store keys (docs/store-keys.md).
  static constexpr const char* kKnightCostKey = "ZereriCost";
  static constexpr const char* kHomeCostKey = "UpdateHomeCost";
  static constexpr const char* kLevelWonKey = "LevelWon";
  // The home's and the mills' purchases (economy/Home, economy/TrainIndicator), forgotten by the reset.
  static constexpr const char* kHomeYieldKey = "HomeYield";
  static constexpr const char* kMillKeyPrefix = "Mill_";

  GAME_STATE GameState = GAME_STATE::NONE;
  GAME_ENVIRONMENT GameEnvironment = GRASSLAND1;
  std::vector<engine::GameObject*> HideObjects;
  int32_t MaxZereriGround = 12;
  int32_t CurrentZereriCost = 100;
  int32_t UpdateHomeCost = 200;

  // Takes CurrentZereriCost from the wallet, doubles the price (saturating at INT32_MAX), refreshes the HUD.
  void BuyZereri();
  void ChangeCam(bool i_Val);
  void SetUpdateHomeCost(int32_t price);  // the home's upgrade: in force and stored

  // The stored win ("LevelWon"): the dragon is beaten and its chest waits, then the chest has paid.
  // A won level loads as won (no dragon; the waiting chest, or the win panel) until the level reset.
  static constexpr int32_t kNotWon = 0;
  static constexpr int32_t kWonChestWaiting = 1;
  static constexpr int32_t kWonChestPaid = 2;
  void SetLevelWon(int32_t stage);
  int32_t LevelWon();
  // The level reset: the prices, the home's and the mills' purchases and the win are forgotten, so
  // the next load starts from the level's values as a fresh install does.
  static void ForgetProgress(engine::Prefs& prefs);

  // Doubling that never wraps: anything above INT32_MAX / 2 becomes INT32_MAX (negatives stay doubled
  // down to INT32_MIN). The home's upgrade price uses it too.
  static int32_t DoublePrice(int32_t price);

  void OnCreate() override;  // publishes instance, reads the stored prices
  void OnStart() override;  // reports the level start
  void OnDestroyed() override;
};
