#pragma once
// The home: produces coins on its own. A ring above it fills at Speed per second; each time it
// passes full the yield is counted into the wallet. Upgrades double yield and price (the price is
// GameManager::UpdateHomeCost). Both are stored at every upgrade and read back at creation.
#include <cstdint>

#include "board/GameManager.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"

class CircleProgress;
namespace engine {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace engine

class Home : public engine::Component {
 public:
  static constexpr int32_t kSingleStepCap = 10;  // above it the excess is paid at once
  static constexpr const char* kYieldKey = GameManager::kHomeYieldKey;  // docs/store-keys.md

  // ---- editor-set ----
  engine::Transform* IndicatorPos = nullptr;  // anchor of the indicator above the building
  int32_t ArchiveCoins = 8;                   // yield per cycle
  float Speed = 1;                            // cycle progress per second

  // ---- set by SetCurrentIndicator ----
  engine::Ref<CircleProgress> CurrentIndicator;
  engine::Text* ArchiveCoinText = nullptr;
  engine::Text* UpdateCoinCostText = nullptr;
  // The upgrade button: child 0 of the indicator. One set beforehand (a HUD button) is kept
  // when the indicator has none.
  engine::Button* UpdateBTN = nullptr;

  // Indicator layout: a CircleProgress anywhere; child 0 the upgrade button (price text inside);
  // child 1 an element holding the yield text.
  void SetCurrentIndicator(engine::GameObject* i_Indicator);
  void OnClickUpdateHome();
  void SetHelth(float value);  // shows the production progress on the ring (0..1)
  void GetCoin(int32_t amount);
  engine::Routine _GetCoins(int32_t amount);
  // Interactable exactly when the current price is below the balance.
  void RefreshUpgradeButton();

  float Progress() const { return m_Progress; }
  int32_t UpgradeCost() const;  // GameManager::UpdateHomeCost, or 0 without a game manager

  void OnCreate() override;  // the stored yield replaces the level's
  void OnFrame() override;   // production while the game state is START

 private:
  float m_Progress = 0;
};
