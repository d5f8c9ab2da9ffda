/*
 * Turns a loaded level into live objects: a board with one node per cell, the spawn point and the
 * game manager. BuildBoard first derives a tile size from the cell spacing, then creates all
 * cells, and only then links neighbours and fills in the level-wide values. It returns pointers to
 * the main objects, which are created in the world passed in.
 */
#include "board/BoardPrefabs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "board/Cell.h"
#include "board/GameManager.h"
#include "board/GridHelper.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Shape.h"
#include "engine/World.h"

namespace {

constexpr int kBoardLayer = 8;  // the held knight follows the pointer ray over the cells only

CellDataFile RecordOf(const LevelRecord& r) {
  CellDataFile f;
  f.GridType = static_cast<CELL_GRID_TYPE>(r.GridType);
  f.GridItem = static_cast<CELL_ITEM>(r.GridItem);
  f.HeroPower = r.HeroPower;
  f.EnemyType = r.EnemyType;
  f.EnemyPower = r.EnemyPower;
  f.EnemyHelth = r.EnemyHelth;
  return f;
}

// Tile size: the shortest distance between neighbouring cells (1 when the level gives none).
float TileSize(const LevelFile& level) {
  float best = std::numeric_limits<float>::max();
  for (const LevelCell& c : level.cells)
    for (int n : c.neighbours)
      if (n >= 0 && n < static_cast<int>(level.cells.size()) && n != c.index) {
        // Cells at the same point are ignored, as a zero distance would shrink every tile to
        // nothing. Distances of 1 and 1.4 give a tile size of 1.
        float d = glm::distance(c.position, level.cells[n].position);
        if (d > 0.0f) best = std::min(best, d);
      }
  return best == std::numeric_limits<float>::max() ? 1.0f : best;
}

// Makes a chessboard from the rounded x and z: (2, 1) sums to 3 and is dark, (2, 2) sums to 4 and
// is light. An inactive cell gets its own colour regardless of parity.
glm::vec4 TileColour(const LevelCell& c) {
  // The parity in doubles: a far-off cell position has no int to be cast to.
  const double sum = std::floor(double{c.position.x} + 0.5) + std::floor(double{c.position.z} + 0.5);
  // fmod keeps the sign, so a sum of -3 gives -1; fabs makes it count as odd too.
  const bool dark = std::fabs(std::fmod(sum, 2.0)) == 1.0;
  if (c.record.GridType == static_cast<int>(CELL_GRID_TYPE::INACTIVE)) return {0.35f, 0.33f, 0.30f, 1.0f};
  return dark ? glm::vec4(0.42f, 0.66f, 0.32f, 1.0f) : glm::vec4(0.50f, 0.74f, 0.38f, 1.0f);
}

}  // namespace

BoardObjects BuildBoard(engine::World& world, const LevelFile& level) {
  BoardObjects out;
  const float tile = TileSize(level);

  out.board = world.CreateObject("Board");
  GridHelper* grid = out.board->AddComponent<GridHelper>();
  out.grid = grid;

  for (const LevelCell& lc : level.cells) {
    engine::GameObject* node = world.CreateObject("Cell_" + std::to_string(lc.index), &out.board->transform());
    node->transform().setPosition(lc.position);
    node->setLayer(kBoardLayer);

    engine::GameObject* overlay = world.CreateObject("Overlay", &node->transform());
    overlay->transform().setLocalPosition({0.0f, 0.06f, 0.0f});
    overlay->AddComponent<engine::Shape>(engine::ShapeKind::Box, glm::vec3(tile * 0.9f, 0.02f, tile * 0.9f),
                                         glm::vec4(1.0f, 0.95f, 0.4f, 0.6f));

    node->AddComponent<engine::Shape>(engine::ShapeKind::Box, glm::vec3(tile * 0.94f, 0.1f, tile * 0.94f),
                                      TileColour(lc));
    auto* box = node->AddComponent<engine::BoxCollider>();
    // Slightly wider than the drawn tile (0.98 against 0.94), so the pointer ray meets a narrower
    // gap between cells than the eye sees.
    box->size = {tile * 0.98f, 0.1f, tile * 0.98f};

    Cell* cell = node->AddComponent<Cell>();
    cell->Index = lc.index;
    cell->Position = lc.position;
    cell->CellFile = RecordOf(lc.record);
    // Copied after CellFile is filled, so it holds the record the cell started with.
    cell->InitialFile = cell->CellFile;
    grid->m_Cells.push_back(cell);
    grid->LevelData.Cells.push_back(
        {lc.index, static_cast<CELL_GRID_TYPE>(lc.defaultTag), static_cast<CELL_ITEM>(lc.defaultItem)});
  }
  // A second pass, because a neighbour may come later in the list and have no Cell yet during the
  // first. Both lookups use the index as a position in m_Cells, so a cell's index must equal its
  // place in the level's list.
  for (const LevelCell& lc : level.cells) {
    Cell* cell = grid->m_Cells[lc.index];
    for (int n : lc.neighbours) cell->Neighbers.push_back(grid->m_Cells[n]);
  }

  grid->GateCellIndex = level.gateCell;
  grid->LevelData.Level = level.level;
  // Bit 8 alone, matching the layer set on each cell node above; the two have to change together.
  grid->m_Mask = 1u << kBoardLayer;

  out.spawner = world.CreateObject("PlayerSpwner");
  out.spawner->transform().setPosition(level.spawnPoint);
  grid->PlayerSpwner = out.spawner;

  out.managerObject = world.CreateObject("GameManager");
  GameManager* gm = out.managerObject->AddComponent<GameManager>();
  gm->GameState = GAME_STATE::NONE;
  gm->GameEnvironment = static_cast<GAME_ENVIRONMENT>(level.environment);
  gm->MaxZereriGround = level.maxKnights;
  gm->CurrentZereriCost = level.knightCost;
  gm->UpdateHomeCost = level.homeUpgradeCost;
  out.gameManager = gm;
  return out;
}
