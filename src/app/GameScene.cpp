#include "app/GameScene.h"

#include <algorithm>

#include "app/Application.h"
#include "board/BoardPrefabs.h"
#include "board/GameManager.h"
#include "board/GridHelper.h"
#include "economy/EconomyPrefabs.h"
#include "economy/Home.h"
#include "economy/Train.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Shape.h"
#include "engine/World.h"
#include "services/ServicesPrefabs.h"
#include "ui/CameraFraming.h"
#include "ui/UIManager.h"
#include "ui/UiPrefabs.h"
#include "units/UnitsPrefabs.h"

namespace {

// Everything the camera must keep in view: the cells, the home, the mills and the spawn point, up to
// the height of the dragon's ring.
void BoardBounds(const LevelFile& level, glm::vec3& lo, glm::vec3& hi) {
  lo = glm::vec3(1e9f);
  hi = glm::vec3(-1e9f);
  auto add = [&](glm::vec3 p, glm::vec3 half) {
    lo = glm::min(lo, p - half);
    hi = glm::max(hi, p + half);
  };
  for (const auto& c : level.cells) add(c.position, {0.5f, 0.0f, 0.5f});
  add(level.home.position, {1.0f, 0.0f, 0.8f});
  add(level.home.indicatorAnchor, glm::vec3(0.3f));
  add(level.spawnPoint, {0.4f, 0.0f, 0.4f});
  for (const auto& m : level.mills) add(m.position, m.size * 0.5f);
  lo.y = 0.0f;
  hi.y = std::max(hi.y, 2.6f);
}

void BuildCamera(engine::World& world, const LevelFile& level, const HudRefs& hud) {
  engine::GameObject* cam = world.CreateObject("Main Camera");
  cam->transform().setPosition(level.camera.position);
  cam->transform().lookAt(level.camera.lookAt);
  auto* c = cam->AddComponent<engine::Camera>();
  c->fovDegrees = level.camera.fovDegrees;
  auto* framing = cam->AddComponent<CameraFraming>();
  BoardBounds(level, framing->boundsMin, framing->boundsMax);
  framing->reserveTop = HudRefs::kTopBar + 6;
  framing->reserveBottom = HudRefs::kBottomBar + HudRefs::kStrip;
  for (engine::Transform* t : {hud.enemyIndicators, hud.playerIndicators, hud.millPanels})
    if (t) framing->followers.emplace_back(&t->gameObject());
}

// While the chest's camera scene plays, the board's screen badges, rings and panels and the HUD's
// controls go: they would float where the board used to be, and the buy button must not act. The coin
// and gem counters stay, the chest pays into them.
void FillHideList(engine::World& world, GameManager& gm, const HudRefs& hud) {
  for (engine::Transform* t : {hud.enemyIndicators, hud.playerIndicators, hud.millPanels})
    if (t) gm.HideObjects.push_back(&t->gameObject());
  for (const char* path : {"Canvas/MainPanel/BottomBack", "Canvas/MainPanel/BottomBar", "Canvas/MainPanel/TopBar/KnightsPanel",
                           "Canvas/MainPanel/TopBar/SettingsBTN", "Canvas/HintPanel"})
    if (engine::GameObject* o = world.Find(path)) gm.HideObjects.push_back(o);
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
  // The home's upgrade lives in the bottom bar: its ring on the board stays small and takes no press.
  board.grid->HomeIndicatorPrefab = MakeHomeIndicatorPrefab(false);
  engine::GameObject* homeObject =
      BuildHome(world, level.home.position, level.home.indicatorAnchor, level.home.yield, level.home.speed);
  if (Home* home = homeObject->GetComponent<Home>()) {
    home->UpdateBTN = hud.homeUpgradeButton;
    home->ArchiveCoinText = hud.homeYieldText;
  }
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
  BuildGround(world, level);
  BuildRunServices(world);

  BoardObjects board = BuildBoard(world, level);
  HudRefs hud = BuildHud(world, true);
  BuildCamera(world, level, hud);
  FillHideList(world, *board.gameManager, hud);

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
