#pragma once
// The board service: all cells in index order, the available-cell list, the nearest-cell and
// neighbour queries, the held knight and the quit moment. The level load with the offline progress
// is LevelLoad's and the spawning with the knight purchase UnitSpawner's; the members below that
// name them hand the work over, so callers keep asking the board.
//
// Board layout it relies on: the object carrying this component is the board; its child k is the
// node of cell k; a cell node's child 0 is the cell's overlay, child 1 (when present) its occupant.
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "board/GameTypes.h"
#include "board/LevelStoreData.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/World.h"

class BoardUnits;
class Cell;
class Hero;
namespace engine {
class Clock;
class GameObject;
class Prefs;
class Transform;
}  // namespace engine

class GridHelper : public engine::Component {
 public:
  static inline engine::Registered<GridHelper> instance;  // the running world's (world().Get<GridHelper>())

  // ---- editor-set (BoardPrefabs and the scene assembly fill these) ----
  uint32_t m_Mask = ~0u;                 // layers the pointer ray hits while a knight is held
  std::vector<Cell*> m_Cells;            // cell k at position k
  engine::PrefabRef PlayerPrefab, EnemyPrefab, CrystelPrefab, GatePrefab;
  engine::GameObject* PlayerSpwner = nullptr;  // bought knights appear here
  int32_t GateCellIndex = 0;
  engine::PrefabRef HomeIndicatorPrefab;
  engine::PrefabRef CircleIndicator;
  engine::GameObject* EnemyIndicators = nullptr;
  engine::PrefabRef PlayerHelthIndicator;
  engine::GameObject* PlayerIndicators = nullptr;
  LevelStoreData LevelData;

  // ---- run-time state (readable by the driver) ----
  std::vector<Cell*> m_AvilabelCell;     // free cells, ascending Index, no duplicates
  std::vector<Cell*>::iterator FreeSlot(const Cell* c);  // where c is or would go in it
  engine::Ref<Hero> hero;                // the knight held by the pointer, or empty
  int32_t LastOpnedBefore_Sec = 0;       // whole seconds since the last quit, never negative
  int32_t EnemyCounter = 1;              // eggs created in this scene + 1

  // ---- queries and bookkeeping ----
  Cell* GetCellFromIndex(int32_t i_Index) const;
  std::vector<Cell*>& GetNeighbersFromCell(Cell* iCell) const;
  glm::vec3 GetPositionFromCell(Cell* i_Cell) const;
  glm::vec3 GetPositionFromCellIndex(int32_t Index) const;
  engine::Transform* GetTransformFromCell(Cell* i_Cell) const;  // the occupant's node, or nullptr
  void AddAsAvilabeCell(Cell* i_Cell);                          // ACTIVE/NONE, joins the list
  void RemoveFromAvilableCell(Cell* i_Cell, Hero* i_Hero);      // OCCUPIED/PLAYER, leaves the list
  void ChangeCellItem(Cell* iCell, CELL_ITEM i_Item);
  Cell* FindNearestCell(glm::vec3 i_Position, bool iFree) const;       // ties: lowest index
  Cell* FindNearestCell(glm::vec3 i_Position, CELL_ITEM i_CELL_ITEM) const;
  // Position of FindNearestCell(point, item); i_Position itself when no cell holds the item.
  glm::vec3 FindNearestCellPosition(glm::vec3 i_Position, CELL_ITEM i_CELL_ITEM) const;
  Cell* FindNearestEmemyFromPos(glm::vec3 i_pos) const;
  std::vector<Cell*> GetNeighbersStones(Cell* iCell) const;
  std::vector<Cell*> FindTrainCellsFromPos();

  // ---- level load and offline progress (LevelLoad) ----
  // Seconds since the stored quit moment ("sysString"), nullopt when the stored text is no valid code.
  std::optional<double> TimeSceneLastOpen();
  // Whole offline seconds: truncated, negative spans (clock set back) give 0, saturated at INT32_MAX.
  static int32_t OfflineSeconds(std::optional<double> span);
  // Offline damage (or mill work) for `seconds` away: seconds × 10 × power ÷ defend, finite;
  // 0 when defend is 0 or less.
  static float OfflineDamage(int32_t seconds, int32_t heroPower, int32_t defendPower);
  engine::Routine LoadAllData();
  void LoadBoard();            // steps 1-4 of the load, at once (LoadAllData runs it)
  void LoadCells();            // step 1: every cell's record, free cells, units, the gate
  void ApplyOfflineProgress(); // part of LoadBoard
  void ResetLevel();           // the level as the level file gives it, stored; then the scene reloads
  void PutBackHeldKnight();    // a held knight goes back to its own cell, saved (before a reload)

  // ---- spawning and purchase (units/UnitSpawner, through the world's BoardUnits) ----
  BoardUnits* Units() const;   // nullptr in a world whose scene put no units on the board
  // False when the unit's template could not be built (logged; the cell gets no unit).
  bool PlaceItems(int32_t iIndex, bool WithCoin);
  void PlaceDragon(int32_t iIndex);
  void PlaceObjectInAvilableCell();
  int KnightCount() const;     // knights in the scene, walking ones included

  // ---- engine entry points ----
  void OnCreate() override;    // publish instance, compute LastOpnedBefore_Sec
  void OnStart() override;     // starts LoadAllData
  void OnFrame() override;     // back key, held knight follows the pointer ray
  void OnPause(bool paused) override;  // stores "sysString"
  void OnQuit() override;              // stores "sysString"
  void OnDestroyed() override;         // stores "sysString" (a scene reload)
  static constexpr float kQuitMomentInterval = 2.0f;  // "sysString" while running, as the cells save

 private:
  friend class LevelLoad;
  void StoreQuitMoment();
  bool m_LevelWon = false;       // read at the level load
  float m_QuitMomentTimer = 0.0f;
};
