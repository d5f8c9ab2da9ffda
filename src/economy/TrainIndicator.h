#pragma once
// A mill's production panel on the HUD. Activate, then a bar fills over ProgressTime; a full bar
// offers the collect button (or, automated, counts the yield in by itself) and the next cycle
// starts. Sells upgrades (coins: yield and price double) and automation (5 gems, once).
// What is bought is stored under the mill's index ("Mill_<k>_..." keys) and read back at set-up.
//
// One finished cycle pays once: the collect button pays only while a finished cycle waits, and no
// second cycle is started beside a running one.
#include <cstdint>
#include <string>
#include <vector>

#include "board/GameManager.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/Tween.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

class TrainIndicator : public engine::Component {
 public:
  static constexpr int32_t kSingleStepCap = 30;  // automated: above it the excess is paid at once
  // Store keys (docs/store-keys.md): kKeyPrefix + mill index + "_Yield" / "_UpgradeCost" / "_Automation".
  static constexpr const char* kKeyPrefix = GameManager::kMillKeyPrefix;
  static std::string KeyFor(int millIndex, const char* what);

  // ---- editor-set (template) ----
  engine::GameObject* ActivatePanel = nullptr;  // shown until activated
  engine::GameObject* ProgressPanel = nullptr;  // shown once activated
  engine::Image* ProgressIMG = nullptr;         // the bar, fill 0..1
  engine::Text* m_ArchiveCoinTXT = nullptr;     // yield
  engine::Text* m_UpdateArchiveCostTXT = nullptr;  // upgrade price
  engine::Button* ActivateBTN = nullptr;        // calls OnClickActivate
  engine::Button* AutomationBTN = nullptr;
  engine::Button* CoinsBTN = nullptr;           // collect; its first child is where coins fly from
  engine::Button* UpdateCoinBTN = nullptr;
  std::string AutoON = "auto_on";               // the automation button's sprite once bought
  float ProgressTime = 10;
  int32_t CoinsArchive = 8;
  int32_t UpdateCoinCost = 256;
  bool isAutomation = false;

  // Set by the mill when it creates the panel (driver view).
  int MillIndex = 0;
  std::vector<int> CellIndices;

  void OnStart() override;  // set-up: the stored purchases first
  void OnClickActivate();
  void OnClickArchive();
  void StartIndicator();
  void OnClickUpdateCoinCost();
  void OnClickAutomation();
  void SetAutomationEnable();
  engine::Routine GetCoins();
  void OnCollect();  // the collect button's handler
  // Interactable exactly when UpdateCoinCost is below the balance.
  void RefreshUpgradeButton();

  bool Activated() const { return m_Activated; }
  bool CycleRunning() const { return m_Cycle.IsActive(); }
  bool CycleDone() const { return m_CycleDone; }
  float Fill() const;

 private:
  void RestorePurchases();
  void StorePurchases();
  void ShowAutomated();
  void CycleEnd();
  void ShowProgress(bool on);
  void PayWaitingCycle();
  engine::Tween m_Cycle;
  bool m_Activated = false;
  bool m_CycleDone = false;  // a finished cycle waits to be paid
  bool m_Counting = false;   // GetCoins is counting
};
