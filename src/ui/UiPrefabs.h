#pragma once
// The HUD canvas and the boot scene, for the scene assembly and the tests.
#include <vector>

#include "engine/World.h"

class UIManager;
class SettingPanel;
namespace engine {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace engine

// What BuildHud made, for the other builders to wire up.
struct HudRefs {
  // Heights in canvas units of what the HUD keeps along the screen's edges: the camera frames the
  // board between them, and the strip above the bottom bar holds hints and the away card's OK.
  static constexpr float kTopBar = 96;
  static constexpr float kBottomBar = 150;
  static constexpr float kStrip = 64;

  engine::GameObject* canvas = nullptr;       // "Canvas" (carries the UIManager)
  UIManager* manager = nullptr;
  engine::Transform* enemyIndicators = nullptr;   // "Canvas/EnemyIndicators": targets' and home's rings
  engine::Transform* playerIndicators = nullptr;  // "Canvas/PlayerIndicators": knights' power tags
  engine::Transform* millPanels = nullptr;        // "Canvas/MillPanels": the mills' production panels
  engine::GameObject* coinIcon = nullptr;         // "Canvas/MainPanel/CoinCounter/Icon": coin flights land here
  engine::GameObject* gemIcon = nullptr;          // "Canvas/MainPanel/GemCounter/Icon"
  engine::Button* buyButton = nullptr;            // "ZereriBuyBTN" (wired by UIManager at START)
  engine::Button* homeUpgradeButton = nullptr;    // "HomeUpgradeBTN": give it to Home as its UpdateBTN
  engine::Text* homeUpgradeCostText = nullptr;    // the price label inside HomeUpgradeBTN
  engine::Text* homeYieldText = nullptr;          // "HomeYieldTXT" next to it, for the home's yield
  engine::Button* settingsButton = nullptr;       // "SettingsBTN"
  engine::Button* closeButton = nullptr;          // "CloseBTN" (the settings dialog's close)
  engine::Button* automateButton = nullptr;       // "AutomateBTN"
  SettingPanel* settings = nullptr;
  engine::GameObject* hintPanel = nullptr;   // "HintPanel": HintTXT and HintOkBTN
  engine::Text* hintText = nullptr;
  engine::Button* hintOk = nullptr;
  engine::GameObject* chestHint = nullptr;   // "ChestHint": shown while the armed chest waits for a tap
  engine::GameObject* awayPanel = nullptr;   // "AwayPanel": the "while you were away" card
  std::vector<engine::Text*> awayLines;
  engine::Button* awayOk = nullptr;
};

// Builds the screen-space HUD in canvas units (the 540 x 960 portrait reference fits inside every
// screen; layers and bars follow the screen's shape), as a root object "Canvas" with, in drawing order:
//   EnemyIndicators, PlayerIndicators, MillPanels   containers for screen indicators and mill panels
//   MainPanel     TopBar (CoinCounter and GemCounter, each "Icon" + "Text", the knight count,
//                 SettingsBTN) and BottomBar (ZereriBuyBTN with its price row, HomeUpgradeBTN)
//   HintPanel, ChestHint, AwayPanel   in the strip above the bottom bar (inactive)
//   WinPanel      inactive; coin and gem counters, ResetBTN ("PLAY AGAIN"), ReloadBTN (both ask for an
//                 interstitial first), RewardedBTN (offers the rewarded video)
//   DialogsPanel  the backdrop (inactive, alpha 0); it swallows presses under an open dialog
//   AutomateDialog  AutomateBTN and a CloseBTN (inactive)
//   SettingDialog   the "Music", "Sound", "Vibrate" switches, ResetBTN, ReloadBTN, a CloseBTN (inactive)
//   ResetDialog     the question ResetBTN asks: ResetConfirmBTN, ResetCancelBTN (inactive)
// During play the level reset and the reload are reached only through SettingsBTN, and the reset asks
// first, so a level reset is never one stray tap away. Call inside a scene builder: the components get
// OnCreate with the scene.
// withHomeUpgradeButton adds HomeUpgradeBTN (with HomeUpgradeCostTXT and HomeYieldTXT) to the bottom bar,
// for a home whose indicator has no upgrade button of its own: hand refs.homeUpgradeButton to
// Home::UpdateBTN. Off by default, since the home's indicator can carry a HomeUpgradeBTN and the name
// must stay unique; homeUpgradeButton and its texts are then null.
HudRefs BuildHud(engine::World& world, bool withHomeUpgradeButton = false);

// The boot scene (build index 0): a camera, a splash canvas and LoadNextScene, which opens scene 1
// two seconds after the first frame.
void BuildBootScene(engine::World& world);
