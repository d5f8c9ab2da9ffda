/*
 * Builds a small level in code and runs it in a world with in-memory prefs and a manual clock. The
 * EconomyWorld constructor only registers the scene builder; Launch runs it, so the accessors that
 * return references need a launched scene. They look their component up on each call and therefore
 * follow a rebuilt scene. Frames and Seconds move time forward, while Click presses buttons by
 * name.
 */
#include "EconomyFixture.h"

#include "app/GameScene.h"
#include "board/BoardPrefabs.h"
#include "board/GameManager.h"
#include "board/GridHelper.h"
#include "economy/Collect3D.h"
#include "economy/CollectionManager.h"
#include "economy/EconomyPrefabs.h"
#include "economy/Home.h"
#include "economy/Train.h"
#include "economy/TrainIndicator.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/UI.h"
#include "ui/UiPrefabs.h"
#include "units/UnitsPrefabs.h"

// Writes type and item to both the record and the cell's defaults, keeping the two in agreement.
// The index k is used directly, so the cell must already exist.
void PutCell(LevelFile& level, int k, CELL_GRID_TYPE type, CELL_ITEM item, int heroPower, int enemyPower,
             float enemyHelth) {
  LevelCell& c = level.cells[k];
  c.record.GridType = static_cast<int>(type);
  c.record.GridItem = static_cast<int>(item);
  c.record.HeroPower = heroPower;
  c.record.EnemyPower = enemyPower;
  c.record.EnemyHelth = enemyHelth;
  c.defaultTag = c.record.GridType;
  c.defaultItem = c.record.GridItem;
}

LevelFile EconomyLevel(bool withMill) {
  LevelFile level;
  level.path = "economy-test";
  level.knightCost = 100;
  level.homeUpgradeCost = 200;
  level.gateCell = 0;
  level.spawnPoint = {-2, 0, -2};
  level.home.position = {-3, 0, 1};
  level.home.indicatorAnchor = {-3, 2, 1};
  const int w = 4, h = 3;
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      LevelCell cell;
      cell.index = r * w + c;
      cell.position = {static_cast<float>(c), 0, static_cast<float>(r)};
      // The edge checks stop links from wrapping into the next row: cell 4 (r = 1, c = 0) gets 5,
      // 0 and 8, but not 3.
      if (c > 0) cell.neighbours.push_back(cell.index - 1);
      if (c + 1 < w) cell.neighbours.push_back(cell.index + 1);
      if (r > 0) cell.neighbours.push_back(cell.index - w);
      if (r + 1 < h) cell.neighbours.push_back(cell.index + w);
      cell.record.GridType = static_cast<int>(CELL_GRID_TYPE::ACTIVE);
      cell.defaultTag = cell.record.GridType;
      level.cells.push_back(cell);
    }
  if (withMill) {
    LevelMill m;
    m.position = {1.5f, 0, 1};
    // A width of 2 around x = 1.5 spans 0.5 to 2.5, taking in cell 5 at x = 1 and cell 6 at x = 2.
    m.size = {2, 1.2f, 1};
    m.indicatorAnchor = {1.5f, 1.8f, 1};
    m.progressTime = 10.0f;
    level.mills.push_back(m);
    PutCell(level, 5, CELL_GRID_TYPE::OCCUPIED, CELL_ITEM::TRAIN);
    PutCell(level, 6, CELL_GRID_TYPE::OCCUPIED, CELL_ITEM::TRAIN);
  }
  return level;
}

LevelFile QuietLevel(bool withMill) {
  LevelFile level = EconomyLevel(withMill);
  level.home.speed = 0;
  return level;
}

// The builder captures this and reads level when it runs, so edits to level count up to the
// launch, and the object must stay at its address.
EconomyWorld::EconomyWorld(LevelFile lvl)
    : prefs(std::make_shared<engine::MemoryPrefs>()),
      clock(std::make_shared<engine::ManualClock>()),
      level(std::move(lvl)) {
  world.setPrefs(prefs);
  world.setClock(clock);
  world.RegisterScene(1, [this](engine::World& w) {
    engine::GameObject* cam = w.CreateObject("Main Camera");
    cam->transform().setPosition({1, 9, -5});
    cam->transform().lookAt({1, 0, 1.5f});
    cam->AddComponent<engine::Camera>();

    HudRefs hud = BuildHud(w, false);
    // Set anew by each build, because a reload creates another counter. Icons in flight become its
    // children, which lets tests count them.
    coinCounter = w.CreateObject("CoinCounter", &hud.canvas->transform());
    auto* rect = coinCounter->AddComponent<engine::RectUI>();
    rect->anchor = {0.1f, 0.95f};
    rect->size = {48, 48};

    BoardObjects board = BuildBoard(w, level);
    AddUnits(board, level, {&hud.enemyIndicators->gameObject(), &hud.playerIndicators->gameObject()});
    BuildEconomy(w, level, board, {.coinIcon = coinCounter}, HomeRing::WithButton);
  });
}

// Runs before the members are destroyed, so prefs and level still exist during the quit. A test
// that has already quit causes a second Quit here.
EconomyWorld::~EconomyWorld() { world.Quit(); }

void EconomyWorld::Launch() {
  world.Launch(1);
  Frames(1);
}

void EconomyWorld::Restart() {
  world.Quit();
  Launch();
}

void EconomyWorld::Frames(int n, float dt) {
  for (int i = 0; i < n; ++i) world.Step(dt);
}

void EconomyWorld::Seconds(double s, float dt) {
  // The small slack stops rounding in the summed time from adding a step: 1.2 s at 0.02 is meant
  // to be 60 steps. Only whole steps are taken, so a duration that is no multiple of dt
  // overshoots.
  const double end = world.time() + s - 1e-6;
  while (world.time() < end) world.Step(dt);
}

CollectionManager& EconomyWorld::wallet() const { return *world.Get<CollectionManager>(); }
GameManager& EconomyWorld::manager() const { return *world.Get<GameManager>(); }
Home& EconomyWorld::home() const { return *world.FindObjectOfType<Home>(); }
Train* EconomyWorld::mill() const { return world.FindObjectOfType<Train>(true); }
TrainIndicator* EconomyWorld::panel() const { return world.FindObjectOfType<TrainIndicator>(true); }

// Splits at the first slash and compares only the direct parent: "Mill0/CoinsBTN" needs a CoinsBTN
// right under Mill0. Without a slash the first button of that name wins. Hidden buttons are found
// too, so tests can assert that one is hidden.
engine::Button* EconomyWorld::Button(const std::string& path) const {
  const size_t slash = path.find('/');
  for (engine::Button* b : world.FindObjectsOfType<engine::Button>(true)) {
    if (slash == std::string::npos) {
      if (b->gameObject().name() == path) return b;
      continue;
    }
    engine::Transform* parent = b->transform().parent();
    if (parent && parent->gameObject().name() == path.substr(0, slash) &&
        b->gameObject().name() == path.substr(slash + 1))
      return b;
  }
  return nullptr;
}

// False means either a missing button or an unusable one, so it does not prove that the button
// exists.
bool EconomyWorld::Click(const std::string& path) {
  engine::Button* b = Button(path);
  if (!b || !b->usable()) return false;
  b->Click();
  return true;
}

int EconomyWorld::Coins() const { return wallet().Coins(); }
int EconomyWorld::Gems() const { return wallet().Gems(); }
// Counts collectors, not their contents: a pile of 3 gems adds one.
int EconomyWorld::PickupCount() const { return static_cast<int>(world.FindObjectsOfType<Collect3D>().size()); }
