#pragma once
// Builders of the board for the scene assembly.
#include "board/LevelFile.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine
class GameManager;
class GridHelper;

struct BoardObjects {
  engine::GameObject* board = nullptr;        // carries GridHelper; child k = node of cell k
  GridHelper* grid = nullptr;
  engine::GameObject* spawner = nullptr;      // "PlayerSpwner", at level.spawnPoint
  engine::GameObject* managerObject = nullptr;
  GameManager* gameManager = nullptr;
};

// Builds, as scene roots, "Board" with one child "Cell_<k>" per cell in index order (each with its
// hidden overlay child 0, a BoxCollider for the mill probe and the pointer, a flat Shape), the Cell
// components (Index, Position, Neighbers, CellFile and InitialFile from the level record), GridHelper
// (m_Cells, GateCellIndex, LevelData from the cells' defaults, PlayerSpwner, m_Mask), the spawn point
// and "GameManager" (MaxZereriGround, CurrentZereriCost, UpdateHomeCost, GameEnvironment).
// Templates and indicator containers of GridHelper are left empty for the caller to set.
// Call inside a scene builder (components get OnCreate when the scene is complete).
BoardObjects BuildBoard(engine::World& world, const LevelFile& level);
