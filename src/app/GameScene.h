#pragma once
// Scene assembly: the boot scene (build index 0) and the game scene (1), built from the level file.
#include "board/BoardPrefabs.h"
#include "board/LevelFile.h"
#include "engine/World.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace engine
struct AppOptions;

constexpr int kBootScene = 0;
constexpr int kGameScene = 1;

void RegisterScenes(engine::World& world, const LevelFile& level, const AppOptions& options);
void BuildGameScene(engine::World& world, const LevelFile& level, const AppOptions& options);

// ---- the pieces the game scene is made of; the tests' small scenes take the same ones ----

// Where the units' screen badges and rings go: the HUD's layers, or a bare canvas (BuildIndicatorCanvas).
struct UnitIndicators {
  engine::GameObject* enemy = nullptr;
  engine::GameObject* player = nullptr;
};
UnitIndicators BuildIndicatorCanvas(engine::World& world);

// The units for a board made by BuildBoard: their templates and where their indicators go.
void AddUnits(const BoardObjects& board, const LevelFile& level, UnitIndicators indicators);

// The home's ring over the board: none, plain, or carrying the upgrade button (when the HUD has none).
enum class HomeRing { None, Plain, WithButton };

// What of the HUD the home, the mills and the wallet report to; a scene without a HUD leaves it empty.
struct EconomyHud {
  engine::Button* homeUpgradeButton = nullptr;
  engine::Text* homeYieldText = nullptr;
  engine::Transform* millPanels = nullptr;  // the mills' production panels go here
  engine::GameObject* coinIcon = nullptr;   // reward flights land here
  engine::GameObject* gemIcon = nullptr;
};

// The home, the mills with their panels, and the wallet with its flights and pickups.
void BuildEconomy(engine::World& world, const LevelFile& level, const BoardObjects& board, const EconomyHud& hud,
                  HomeRing ring);
