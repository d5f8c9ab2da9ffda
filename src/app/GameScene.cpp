#include "app/GameScene.h"

#include "app/Application.h"
#include "board/BoardPrefabs.h"
#include "board/GameManager.h"
#include "board/GridHelper.h"
#include "economy/EconomyPrefabs.h"
#include "economy/Train.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Shape.h"
#include "engine/World.h"
#include "services/ServicesPrefabs.h"
#include "ui/UIManager.h"
#include "ui/UiPrefabs.h"
#include "units/UnitsPrefabs.h"

namespace {

void BuildCamera(engine::World& world, const LevelFile& level) {
  engine::GameObject* cam = world.CreateObject("Main Camera");
  cam->transform().setPosition(level.camera.position);
  cam->transform().lookAt(level.camera.lookAt);
  auto* c = cam->AddComponent<engine::Camera>();
  c->fovDegrees = level.camera.fovDegrees;
}

// The meadow the board lies on; drawn only, never hit by the pointer.
void BuildGround(engine::World& world, const LevelFile& level) {
  glm::vec3 lo{1e9f}, hi{-1e9f};
  for (const auto& c : level.cells) {
    lo = glm::min(lo, c.position);
    hi = glm::max(hi, c.position);
  }
  engine::GameObject* ground = world.CreateObject("Ground");
  ground->transform().setPosition({(lo.x + hi.x) * 0.5f, -0.06f, (lo.z + hi.z) * 0.5f});
  auto* shape = ground->AddComponent<engine::Shape>();
  shape->kind = engine::ShapeKind::Box;
  shape->size = {hi.x - lo.x + 12.0f, 0.1f, hi.z - lo.z + 14.0f};
  shape->color = {0.42f, 0.68f, 0.33f, 1.0f};
}

// The home, the mills with their panels, and the wallet with its flights and pickups.
void BuildEconomy(engine::World& world, const LevelFile& level, const BoardObjects& board, const HudRefs& hud) {
  board.grid->HomeIndicatorPrefab = MakeHomeIndicatorPrefab();
  BuildHome(world, level.home.position, level.home.indicatorAnchor, level.home.yield, level.home.speed);
  for (size_t k = 0; k < level.mills.size(); ++k) {
    const LevelMill& m = level.mills[k];
    engine::PrefabRef panel = MakeMillPanelPrefab(static_cast<int>(k), m.progressTime, m.yield, m.upgradeCost);
    engine::GameObject* mill = BuildMill(world, static_cast<int>(k), m.position, m.size, m.indicatorAnchor,
                                         board.grid->CircleIndicator, panel, m.startHealth);
    // production panels draw over the knights' badges, which stand in front of the mills
    if (Train* train = mill->GetComponent<Train>()) train->TrainIndicatorParent = &hud.millPanels->gameObject();
  }
  BuildCollectionManager(world, hud.coinIcon, hud.gemIcon);  // flights land in the HUD counters
}

}  // namespace

void BuildGameScene(engine::World& world, const LevelFile& level, const AppOptions& /*options*/) {
  BuildCamera(world, level);
  BuildGround(world, level);
  BuildRunServices(world);

  BoardObjects board = BuildBoard(world, level);
  HudRefs hud = BuildHud(world);

  GridHelper* grid = board.grid;
  SetUnitTemplates(*grid, level.knightTemplatePower);
  grid->EnemyIndicators = &hud.enemyIndicators->gameObject();
  grid->PlayerIndicators = &hud.playerIndicators->gameObject();

  BuildEconomy(world, level, board, hud);
}

void RegisterScenes(engine::World& world, const LevelFile& level, const AppOptions& options) {
  world.RegisterScene(kBootScene, [](engine::World& w) {
    BuildRunServices(w);
    BuildBootScene(w);
  });
  world.RegisterScene(kGameScene, [&level, &options](engine::World& w) { BuildGameScene(w, level, options); });
}
