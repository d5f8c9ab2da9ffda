#pragma once
// The HUD canvas and the boot scene, for the scene assembly and the tests.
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
};

// Builds the screen-space HUD (portrait 540 x 960 reference) in the world's current scene, as a root
// object "Canvas" with, in drawing order:
//   EnemyIndicators, PlayerIndicators, MillPanels   containers for screen indicators and mill panels
//   MainPanel     CoinCounter and GemCounter (each "Icon" + "Text"), SettingsBTN, the knight count,
//                 ZereriBuyBTN (price inside, shine + heartbeat) and HomeUpgradeBTN
//   WinPanel      inactive; coin and gem counters, ResetBTN ("PLAY AGAIN"), ReloadBTN (both ask for an
//                 interstitial first), RewardedBTN (offers the rewarded video)
//   DialogsPanel  the backdrop (inactive, alpha 0); it swallows presses under an open dialog
//   AutomateDialog  AutomateBTN and a CloseBTN (inactive)
//   SettingDialog   the "Music", "Sound", "Vibrate" switches, ResetBTN, ReloadBTN, a CloseBTN (inactive)
// During play ResetBTN and ReloadBTN are reached through SettingsBTN, so a level reset is never one
// stray tap away. Call inside a scene builder: the components get OnCreate with the scene.
// withHomeUpgradeButton adds HomeUpgradeBTN (with HomeUpgradeCostTXT and HomeYieldTXT) to the bottom bar,
// for a home whose indicator has no upgrade button of its own: hand refs.homeUpgradeButton to
// Home::UpdateBTN. Off by default, since the home's indicator carries a HomeUpgradeBTN and the name
// must stay unique; homeUpgradeButton and its texts are then null.
HudRefs BuildHud(engine::World& world, bool withHomeUpgradeButton = false);

// The boot scene (build index 0): a camera, a splash canvas and LoadNextScene, which opens scene 1
// two seconds after the first frame.
void BuildBootScene(engine::World& world);
