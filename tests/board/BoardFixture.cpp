/*
 * Builds a flat board level in code and runs it in an engine world backed by in-memory prefs and a
 * manual clock. The constructor just registers scene 1; Launch has the scene builder read the
 * level, so records planted with Store must go in beforehand for the load to meet them. Frames
 * then steps the world, and tests look at live cells through cell(k) and at saved ones through
 * Stored(k), which share the key Cell::KeyFor(k).
 */
#include "BoardFixture.h"

#include "app/GameScene.h"
#include "board/BoardPrefabs.h"
#include "board/GameManager.h"
#include "board/GridHelper.h"
#include "economy/CollectionManager.h"
#include "economy/EconomyPrefabs.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/UI.h"
#include "units/Hero.h"
#include "units/UnitsPrefabs.h"

LevelFile GridLevel(int w, int h) {
  LevelFile level;
  level.path = "test-level";
  level.maxKnights = 12;
  level.knightCost = 100;
  level.homeUpgradeCost = 200;
  level.gateCell = -1;  // no gate unless a test sets one
  level.spawnPoint = {-2.0f, 0.0f, -2.0f};
  level.home.position = {-4.0f, 0.0f, 1.0f};
  level.home.indicatorAnchor = {-4.0f, 2.0f, 1.0f};
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      LevelCell cell;
      cell.index = r * w + c;
      cell.position = {static_cast<float>(c), 0.0f, static_cast<float>(r)};
      // On a 3 × 3 board cell 5 (row 1, column 2) gets 4, 2 and 8; the bounds checks keep column 2
      // from linking to cell 6 in the next row.
      if (c > 0) cell.neighbours.push_back(cell.index - 1);
      if (c + 1 < w) cell.neighbours.push_back(cell.index + 1);
      if (r > 0) cell.neighbours.push_back(cell.index - w);
      if (r + 1 < h) cell.neighbours.push_back(cell.index + w);
      cell.record.GridType = static_cast<int>(CELL_GRID_TYPE::ACTIVE);
      cell.defaultTag = cell.record.GridType;
      level.cells.push_back(cell);
    }
  return level;
}

void SetCell(LevelFile& level, int k, CELL_GRID_TYPE type, CELL_ITEM item, int heroPower, int enemyPower,
             float enemyHelth) {
  LevelCell& c = level.cells[k];
  c.record.GridType = static_cast<int>(type);
  c.record.GridItem = static_cast<int>(item);
  c.record.HeroPower = heroPower;
  c.record.EnemyPower = enemyPower;
  c.record.EnemyHelth = enemyHelth;
  // The defaults move together with the record, otherwise the cell would keep ACTIVE from
  // GridLevel as its default tag.
  c.defaultTag = c.record.GridType;
  c.defaultItem = c.record.GridItem;
}

CellDataFile Record(CELL_GRID_TYPE type, CELL_ITEM item, int heroPower, int enemyPower, float enemyHelth) {
  CellDataFile r;
  r.GridType = type;
  r.GridItem = item;
  r.HeroPower = heroPower;
  r.EnemyPower = enemyPower;
  r.EnemyHelth = enemyHelth;
  return r;
}

BoardWorld::BoardWorld(LevelFile lvl)
    : prefs(std::make_shared<engine::MemoryPrefs>()),
      clock(std::make_shared<engine::ManualClock>()),
      level(std::move(lvl)) {
  world.setPrefs(prefs);
  world.setClock(clock);
  // The lambda holds this and reads level at build time, so a scene reload builds from the same
  // level, and the object must stay at its address.
  world.RegisterScene(1, [this](engine::World& w) {
    engine::GameObject* cam = w.CreateObject("Main Camera");
    cam->transform().setPosition({1.0f, 9.0f, -5.0f});
    cam->transform().lookAt({1.0f, 0.0f, 1.5f});
    cam->AddComponent<engine::Camera>();

    const UnitIndicators indicators = BuildIndicatorCanvas(w);
    BoardObjects board = BuildBoard(w, level);
    AddUnits(board, level, indicators);
    BuildEconomy(w, level, board, {}, HomeRing::WithButton);
  });
}

// Quits while level, clock and prefs are still alive: world is declared first, so it is the last
// member destroyed.
BoardWorld::~BoardWorld() { world.Quit(); }

void BoardWorld::Launch() { world.Launch(1); }

void BoardWorld::Frames(int n, float dt) {
  for (int i = 0; i < n; ++i) world.Step(dt);
}

GridHelper& BoardWorld::grid() const { return *world.Get<GridHelper>(); }
GameManager& BoardWorld::manager() const { return *world.Get<GameManager>(); }
Cell& BoardWorld::cell(int k) const { return *grid().m_Cells[k]; }

// A missing key and a text that does not parse both come back as nullopt.
std::optional<CellDataFile> BoardWorld::Stored(int k) {
  if (!prefs->HasKey(Cell::KeyFor(k))) return std::nullopt;
  return ParseCellData(prefs->GetString(Cell::KeyFor(k)));
}

void BoardWorld::Store(int k, const CellDataFile& rec) { prefs->SetString(Cell::KeyFor(k), ToJson(rec)); }

void BoardWorld::QuitMomentAgo(double seconds) {
  engine::DateTime now = clock->Now();
  // The cast drops any fraction of a tick.
  now.utcTicks -= static_cast<int64_t>(seconds * engine::kTicksPerSecond);
  prefs->SetString("sysString", std::to_string(engine::ToLocalCode(now)));
}

int BoardWorld::KnightCount() const { return static_cast<int>(world.FindObjectsOfType<Hero>().size()); }
