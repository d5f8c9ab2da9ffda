#pragma once
// The level asset: one default entry per cell, used by the level reset (paired by list position).
#include <cstdint>
#include <vector>

#include "board/GameTypes.h"

struct CellData {
  int32_t Index = 0;
  CELL_GRID_TYPE DafaultTag = CELL_GRID_TYPE::NONE;
  CELL_ITEM DafaultItem = CELL_ITEM::NONE;
};

struct LevelStoreData {
  int32_t Level = 1;
  std::vector<CellData> Cells;
};
