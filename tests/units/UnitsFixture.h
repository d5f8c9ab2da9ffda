/*
 * Turns a sparse board description into level JSON, parses that with the real level parser and
 * builds a scene from it that a test steps by hand. A test fills a BoardSpec, constructs
 * UnitsWorld from it and calls Launch before anything else, because the pointer and lookup helpers
 * go through the grid and camera that Build creates. Pointer helpers set the input and advance
 * frames themselves, so they use up game time just as Frame and Run do.
 */
#pragma once
// A small board for the units' tests: a W x H grid of cells one unit apart (cell k at x = k % W,
// z = k / W), 4-neighbours, the real board service, game manager and wallet, the units' templates,
// a camera above the board and the indicator canvas. Stepped with a fixed dt of 1/60 s.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameScene.h"
#include "board/BoardPrefabs.h"
#include "board/Cell.h"
#include "board/GameManager.h"
#include "board/GridHelper.h"
#include "board/LevelFile.h"
#include "economy/Collect3D.h"
#include "economy/CollectionManager.h"
#include "economy/EconomyPrefabs.h"
#include "economy/Train.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "units/Crystal.h"
#include "units/Enemy.h"
#include "units/Hero.h"
#include "units/Monster.h"
#include "units/UnitsPrefabs.h"

namespace unitstest {

constexpr float kDt = 1.0f / 60.0f;

// Field order matters: the cell helpers at the end of the header fill this struct by position.
struct CellSpec {
  std::string type = "ACTIVE";
  std::string item = "NONE";
  int heroPower = 0;
  int enemyPower = 0;
  float enemyHelth = 0;
};

struct MillSpec {
  glm::vec3 position;
  glm::vec3 size;
};

struct BoardSpec {
  int width = 4;
  int height = 3;
  int gateCell = -1;  // -1: the last cell but one, left ACTIVE/NONE unless a test fills it
  // Keyed by cell index. LevelJson only looks up indices from 0 to width * height - 1, so a key
  // beyond the board has no effect.
  std::map<int, CellSpec> cells;  // cells not listed are ACTIVE/NONE
  std::string environment = "GRASSLAND1";
  std::vector<MillSpec> mills;  // their cells must hold TRAIN records
};

inline std::string LevelJson(const BoardSpec& layout) {
  using nlohmann::json;
  json cells = json::array();
  const int n = layout.width * layout.height;
  for (int k = 0; k < n; ++k) {
    const int x = k % layout.width, z = k / layout.width;
    json neighbours = json::array();
    // The bounds tests stop links from wrapping round an edge. On a 4 x 3 board cell 6 (x 2, z 1)
    // gets 10, 7, 2, 5 in that order, while cell 7 gets no link to 8.
    if (z + 1 < layout.height) neighbours.push_back(k + layout.width);
    if (x + 1 < layout.width) neighbours.push_back(k + 1);
    if (z > 0) neighbours.push_back(k - layout.width);
    if (x > 0) neighbours.push_back(k - 1);
    CellSpec c = layout.cells.count(k) ? layout.cells.at(k) : CellSpec{};
    json record = {{"GridType", c.type}, {"GridItem", c.item}, {"HeroPower", c.heroPower},
                   {"EnemyPower", c.enemyPower}, {"EnemyHelth", c.enemyHelth}};
    cells.push_back({{"index", k}, {"position", {float(x), 0.0f, float(z)}}, {"neighbours", neighbours},
                     {"record", record}});
  }
  // Cell 0 is a valid gate, so only negative values select the default; a 4 x 3 board then uses
  // cell 10.
  const int gate = layout.gateCell >= 0 ? layout.gateCell : n - 2;
  json level = {{"level", 1},
                {"environment", layout.environment},
                {"maxKnights", 12},
                {"knightCost", 100},
                {"homeUpgradeCost", 200},
                {"gateCell", gate},
                {"spawnPoint", {1.5, 0.0, -2.0}},
                {"camera", {{"position", {1.5, 9.0, -4.5}}, {"lookAt", {1.5, 0.0, 1.0}}, {"fovDegrees", 55.0}}},
                {"cells", cells},
                {"home", {{"position", {-3.0, 0.0, -2.0}}, {"indicatorAnchor", {-3.0, 2.0, -2.0}}}}};
  // Starts as an explicit array so that a layout without mills writes [] and not null.
  json mills = json::array();
  for (const MillSpec& m : layout.mills)
    mills.push_back({{"position", {m.position.x, m.position.y, m.position.z}},
                     {"size", {m.size.x, m.size.y, m.size.z}},
                     {"indicatorAnchor", {m.position.x, m.position.y + 1.8f, m.position.z}}});
  level["mills"] = mills;
  return level.dump();
}

class UnitsWorld {
 public:
  explicit UnitsWorld(const BoardSpec& layout, uint64_t seed = 7)
      : world(engine::WorldOptions{{540, 960}, seed}) {
    level = ParseLevelText(LevelJson(layout), "units-test.json");
    // The callback captures this and reads level when it runs, so level is parsed first and the
    // class can't be copied.
    world.RegisterScene(1, [this](engine::World& w) { Build(w); });
  }
  // Members are destroyed in reverse order, board and level before world, so Quit is called here
  // while both still exist.
  ~UnitsWorld() { world.Quit(); }
  UnitsWorld(const UnitsWorld&) = delete;
  UnitsWorld& operator=(const UnitsWorld&) = delete;

  void Launch() {
    world.Launch(1);
    Frames(2);
  }

  // Input set before the call is there for this step; clearing the edges afterwards keeps one
  // press from counting again in the next frame.
  void Frame() {
    world.Step(kDt);
    world.input().ClearEdges();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Run(float seconds) {
    // The small tolerance in the loop keeps rounding in the summed time from adding a frame: 0.15
    // s is 9 steps. Other durations round up to a whole step, and zero runs none.
    const double end = world.time() + seconds;
    while (world.time() + 1e-6 < end) Frame();
  }

  // ---- pointer ----
  glm::vec2 Screen(glm::vec3 p) const {
    const glm::vec3 s = world.mainCamera()->WorldToScreenPoint(p);
    return {s.x, s.y};
  }
  glm::vec3 CellPos(int k) const { return grid()->m_Cells[k]->Position; }
  void Press(glm::vec3 at) {
    world.input().Set(Screen(at + glm::vec3(0, 0.5f, 0)), true);
    Frame();
  }
  void DragTo(glm::vec3 at) {
    world.input().Set(Screen(at), true);
    Frame();
  }
  // Holds the button at the target for one frame before letting go there, so the move and the drop
  // fall in separate steps.
  void Release(glm::vec3 at) {
    world.input().Set(Screen(at), true);
    Frame();
    world.input().Set(Screen(at), false);
    Frame();
  }
  // Press the knight on cell `from` and drop it at a world point.
  void Drag(int from, glm::vec3 to) {
    // The whole drag takes four frames, about 0.067 s: one each for Press and DragTo, two for
    // Release. Allow for them in tests that count time.
    Press(CellPos(from));
    DragTo(to);
    Release(to);
  }
  void Drag(int from, int to) { Drag(from, CellPos(to)); }

  // ---- looking ----
  GridHelper* grid() const { return world.Get<GridHelper>(); }
  Cell* cell(int k) const { return grid()->m_Cells[k]; }
  const CellDataFile& record(int k) const { return cell(k)->CellFile; }
  std::vector<Hero*> Knights() const { return world.FindObjectsOfType<Hero>(); }
  Hero* KnightOn(int k) const {
    // Matches on the knight's CurrentCell, not on where it stands, and skips objects already
    // marked destroyed. Null means that no knight claims the cell.
    for (Hero* h : Knights())
      if (!h->gameObject().destroyed() && h->CurrentCell == cell(k)) return h;
    return nullptr;
  }
  template <class T>
  T* UnitOn(int k) const {
    for (T* t : world.FindObjectsOfType<T>(true))
      if (!t->gameObject().destroyed() && t->CurrentCell == cell(k)) return t;
    return nullptr;
  }
  std::vector<Collect3D*> Pickups(OBJECT_TYPE kind) const {
    std::vector<Collect3D*> out;
    for (Collect3D* c : world.FindObjectsOfType<Collect3D>(true))
      if (c->ObjectType == kind && !c->gameObject().destroyed()) out.push_back(c);
    return out;
  }
  GAME_STATE gameState() const { return world.Get<GameManager>()->GameState; }

  engine::World world;
  LevelFile level;
  BoardObjects board;

 private:
  void Build(engine::World& w) {
    engine::GameObject* camObj = w.CreateObject("Main Camera");
    auto* cam = camObj->AddComponent<engine::Camera>();
    cam->fovDegrees = level.camera.fovDegrees;
    camObj->transform().setPosition(level.camera.position);
    // The position must be set first, since the viewing direction is worked out from it.
    camObj->transform().lookAt(level.camera.lookAt);

    const UnitIndicators indicators = BuildIndicatorCanvas(w);
    // Kept as a member so that tests can reach it; the units and then the economy are built onto
    // the same board.
    board = BuildBoard(w, level);
    AddUnits(board, level, indicators);
    BuildEconomy(w, level, board, {}, HomeRing::None);
  }
};

inline CellSpec KnightCell(int power) { return CellSpec{"OCCUPIED", "PLAYER", power}; }
// The skipped 0 is heroPower: EggCell(3, 20) gives enemyPower 3 and enemyHelth 20.
inline CellSpec EggCell(int defend = 0, float damage = 0) { return CellSpec{"OCCUPIED", "ENEMY", 0, defend, damage}; }
inline CellSpec CrystalCell(int defend = 0) { return CellSpec{"OCCUPIED", "CRYSTEL", 0, defend}; }
inline CellSpec GateCell() { return CellSpec{"OCCUPIED", "GATE"}; }
inline CellSpec MillCell() { return CellSpec{"OCCUPIED", "TRAIN"}; }
inline CellSpec BlockedCell() { return CellSpec{"OCCUPIED", "NONE"}; }

}  // namespace unitstest
