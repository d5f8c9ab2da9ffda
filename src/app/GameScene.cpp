#include "app/GameScene.h"

#include <algorithm>

#include "app/Application.h"
#include "board/BoardPrefabs.h"
#include "board/GameManager.h"
#include "board/GridHelper.h"
#include "economy/EconomyOnBoard.h"
#include "economy/EconomyPrefabs.h"
#include "economy/Home.h"
#include "economy/Train.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Shape.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "services/ServicesPrefabs.h"
#include "ui/CameraFraming.h"
#include "ui/UIManager.h"
#include "ui/UiPrefabs.h"
#include "units/UnitsOnBoard.h"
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
// and gem counters stay (the chest pays into them), and so do the settings, the way out of the level.
void FillHideList(engine::World& world, GameManager& gm, const HudRefs& hud) {
  for (engine::Transform* t : {hud.enemyIndicators, hud.playerIndicators, hud.millPanels})
    if (t) gm.HideObjects.push_back(&t->gameObject());
  for (const char* path : {"Canvas/MainPanel/BottomBack", "Canvas/MainPanel/BottomBar", "Canvas/MainPanel/TopBar/KnightsPanel",
                           "Canvas/HintPanel"})
    if (engine::GameObject* o = world.Find(path)) gm.HideObjects.push_back(o);
}

// The meadow the board lies on, reaching into the haze, and a raised bed of earth under the cells;
// drawn only, never hit by the pointer.
void BuildGround(engine::World& world, const LevelFile& level) {
  glm::vec3 lo{1e9f}, hi{-1e9f};
  for (const auto& c : level.cells) {
    lo = glm::min(lo, c.position);
    hi = glm::max(hi, c.position);
  }
  const glm::vec3 mid{(lo.x + hi.x) * 0.5f, 0.0f, (lo.z + hi.z) * 0.5f};
  engine::GameObject* ground = world.CreateObject("Ground");
  ground->transform().setPosition({mid.x, -0.12f, mid.z});
  ground->AddComponent<engine::Shape>(engine::ShapeKind::Box, glm::vec3(160.0f, 0.1f, 160.0f),
                                      glm::vec4(0.45f, 0.70f, 0.34f, 1.0f))
      ->ground = true;
  // an earth rim round the cells (only a rim: the cells cover the middle, nothing is drawn twice there)
  const glm::vec2 span{hi.x - lo.x + 1.0f, hi.z - lo.z + 1.0f};
  const float rim = 0.22f;
  const glm::vec4 earth{0.55f, 0.42f, 0.28f, 1.0f};
  auto edge = [&](const char* name, glm::vec3 at, glm::vec3 size) {
    engine::GameObject* e = world.CreateObject(name);
    e->transform().setPosition(at);
    e->AddComponent<engine::Shape>(engine::ShapeKind::Box, size, earth);
  };
  edge("BoardRimFront", {mid.x, -0.01f, lo.z - 0.5f - rim * 0.5f}, {span.x + 2 * rim, 0.12f, rim});
  edge("BoardRimBack", {mid.x, -0.01f, hi.z + 0.5f + rim * 0.5f}, {span.x + 2 * rim, 0.12f, rim});
  edge("BoardRimLeft", {lo.x - 0.5f - rim * 0.5f, -0.01f, mid.z}, {rim, 0.12f, span.y});
  edge("BoardRimRight", {hi.x + 0.5f + rim * 0.5f, -0.01f, mid.z}, {rim, 0.12f, span.y});
  // a few bushes and stones round the meadow, fixed, so every start looks the same
  const glm::vec3 spots[] = {{-4.3f, 0, 1.5f}, {4.4f, 0, 3.2f}, {-4.6f, 0, 5.6f}, {4.2f, 0, 7.4f},
                             {-4.0f, 0, 8.8f}, {3.9f, 0, -0.6f}, {-3.8f, 0, -3.4f}, {4.6f, 0, 9.6f}};
  int k = 0;
  for (glm::vec3 p : spots) {
    engine::GameObject* bush = world.CreateObject("Bush_" + std::to_string(k));
    bush->transform().setPosition(mid + glm::vec3(p.x, 0.0f, p.z - 3.5f));
    const float s = 0.7f + 0.15f * static_cast<float>(k % 3);
    bush->AddComponent<engine::Shape>(k % 3 == 2 ? engine::ShapeKind::Gem : engine::ShapeKind::Sphere,
                                      k % 3 == 2 ? glm::vec3(0.5f, 0.35f, 0.5f) : glm::vec3(s, s * 0.8f, s),
                                      k % 3 == 2 ? glm::vec4(0.62f, 0.62f, 0.60f, 1) : glm::vec4(0.28f, 0.55f, 0.26f, 1));
    ++k;
  }
}

}  // namespace

UnitIndicators BuildIndicatorCanvas(engine::World& world) {
  engine::GameObject* canvas = world.CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<engine::RectUI>();
  UnitIndicators out;
  out.enemy = world.CreateObject("EnemyIndicators", &canvas->transform());
  out.enemy->AddComponent<engine::RectUI>();
  out.player = world.CreateObject("PlayerIndicators", &canvas->transform());
  out.player->AddComponent<engine::RectUI>();
  return out;
}

void AddUnits(const BoardObjects& board, const LevelFile& level, UnitIndicators indicators) {
  GridHelper* grid = board.grid;
  grid->world().registry().Provide<BoardUnits>(std::make_shared<UnitsOnBoard>());
  SetUnitTemplates(*grid, level.knightTemplatePower);
  grid->EnemyIndicators = indicators.enemy;
  grid->PlayerIndicators = indicators.player;
}

void BuildEconomy(engine::World& world, const LevelFile& level, const BoardObjects& board, const EconomyHud& hud,
                  HomeRing ring) {
  world.registry().Provide<BoardEconomy>(std::make_shared<EconomyOnBoard>());
  if (ring != HomeRing::None) board.grid->HomeIndicatorPrefab = MakeHomeIndicatorPrefab(ring == HomeRing::WithButton);
  engine::GameObject* homeObject =
      BuildHome(world, level.home.position, level.home.indicatorAnchor, level.home.yield, level.home.speed);
  if (Home* home = homeObject->GetComponent<Home>()) {
    if (hud.homeUpgradeButton) home->UpdateBTN = hud.homeUpgradeButton;
    if (hud.homeYieldText) home->ArchiveCoinText = hud.homeYieldText;
  }
  for (size_t k = 0; k < level.mills.size(); ++k) {
    const LevelMill& m = level.mills[k];
    engine::PrefabRef panel = MakeMillPanelPrefab(static_cast<int>(k), m.progressTime, m.yield, m.upgradeCost);
    engine::GameObject* mill = BuildMill(world, static_cast<int>(k), m.position, m.size, m.indicatorAnchor,
                                         board.grid->CircleIndicator, panel, m.startHealth);
    // production panels draw over the knights' badges, which stand in front of the mills
    if (hud.millPanels)
      if (Train* train = mill->GetComponent<Train>()) train->TrainIndicatorParent = &hud.millPanels->gameObject();
  }
  BuildCollectionManager(world, hud.coinIcon, hud.gemIcon);
}

void BuildGameScene(engine::World& world, const LevelFile& level, const AppOptions& /*options*/) {
  BuildGround(world, level);
  BuildRunServices(world);

  BoardObjects board = BuildBoard(world, level);
  HudRefs hud = BuildHud(world, true);
  BuildCamera(world, level, hud);
  FillHideList(world, *board.gameManager, hud);

  AddUnits(board, level, {&hud.enemyIndicators->gameObject(), &hud.playerIndicators->gameObject()});
  // The home's upgrade lives in the bottom bar: its ring on the board stays small and takes no press.
  BuildEconomy(world, level, board,
               {hud.homeUpgradeButton, hud.homeYieldText, hud.millPanels, hud.coinIcon, hud.gemIcon}, HomeRing::Plain);
}

void RegisterScenes(engine::World& world, const LevelFile& level, const AppOptions& options) {
  world.RegisterScene(kBootScene, [](engine::World& w) {
    BuildRunServices(w);
    BuildBootScene(w);
  });
  world.RegisterScene(kGameScene, [&level, &options](engine::World& w) { BuildGameScene(w, level, options); });
}
