#pragma once
// The game scene's HUD: coin and gem labels, knight count and price, the price-gated buttons, the
// automate and settings dialogs over a fading backdrop, and the win panel. Owns no game rules: the
// numbers belong to the wallet, the game manager, the home and the mill panels.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/GameSignals.h"
#include "engine/Component.h"
#include "engine/World.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Tween.h"

class Home;
class TrainIndicator;
namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

// What the driver's "hud" shows: label texts, button states, the panel and the open dialog.
struct HudState {
  std::string coins, gems, knightCount, knightCost;
  bool buyInteractable = false;
  bool homeUpgradeInteractable = false;          // false while no home is known
  std::vector<bool> millUpgradeInteractable;     // one per registered mill panel, in list order
  std::string panel = "main";                    // "main" or "win"
  std::string dialog = "none";                   // "none", "automate", "settings" or "reset"
};

class UIManager : public engine::Component {
 public:
  static inline engine::Registered<UIManager> instance;  // the running world's (world().Get<UIManager>())

  static constexpr int32_t kAutomatePrice = 5;
  static constexpr float kFadeSeconds = 0.7f;

  // Scene references (set by the HUD builder).
  std::vector<engine::Text*> CoinTexts;
  std::vector<engine::Text*> GemsTexts;
  engine::Text* ZereriOnGroundTXT = nullptr;
  engine::Text* ZereriCostTXT = nullptr;
  engine::Button* ZereriBuyBTN = nullptr;
  engine::Text* ZereriBuyCaption = nullptr;       // "BUY KNIGHT", or "BOARD FULL" at the knight limit
  engine::GameObject* ZereriPriceRow = nullptr;   // coin and price, hidden while the board is full
  engine::Ref<Home> m_Home;                           // SetHomeTools overwrites it
  std::vector<engine::Ref<TrainIndicator>> TrainIndicators;  // each mill appends its panel; never shrinks
  engine::GameObject* MainPanel = nullptr;
  engine::GameObject* WinPanel = nullptr;
  engine::GameObject* DialogsPanel = nullptr;  // full-screen backdrop; its Image's alpha fades
  engine::GameObject* AutomateDialog = nullptr;
  engine::Button* AutomateBTN = nullptr;
  engine::GameObject* SettingDialog = nullptr;
  engine::GameObject* ResetDialog = nullptr;  // asks before the level reset

  void OnCreate() override;
  void OnStart() override;  // starts the start routine (waits for the game state START)
  void OnDestroyed() override;

  void SetStartVal();
  void UpdateZereriCount();  // "<knights in the scene> / <MaxZereriGround>"
  void UpdateZereriCost();   // CurrentZereriCost in plain decimal
  void SetHomeTools();       // finds the scene's home, refreshes its upgrade button
  void SetCoinText(const std::string& txt);  // every coin label, then every price-gated button
  void SetGemsText(const std::string& txt);
  void OpenWinPanel();
  void ResetAll();     // the level reset of the board service
  void ReloadScene();  // reloads the active scene

  void ShowAutomateDialog(std::function<void()> i_AutoBTNAction);
  void OnClickAutomateBTN(std::function<void()> i_Action);
  void ShowSettingDialog();
  void ShowResetConfirm();  // the settings' reset asks first: the settings close, the question opens
  void HideDialogs();
  void ShowDialog(engine::GameObject* i_Dialog);
  void HideDialog(engine::GameObject* i_Dialog);
  void ActiveDialog();   // backdrop on, fade in
  void DisableDailog();  // fade out, then backdrop off (unless a dialog opened meanwhile)

  // The price rule of every price-gated button: interactable exactly when price < coins.
  static bool CanAfford(int32_t price, int32_t coins) { return price < coins; }

  HudState Report() const;

 private:
  engine::Routine StartRoutine_();
  void RefreshPriceButtons();
  engine::Tween m_BackdropFade;   // the running fade of the backdrop, in or out
  uint64_t m_BackdropOpenCount = 0;  // bumped by every ActiveDialog; a stale fade-out sees the change
  bool m_BuyWired = false;
  std::vector<std::function<void()>> m_Unsubscribe;  // one per GameSignals subscription
};
