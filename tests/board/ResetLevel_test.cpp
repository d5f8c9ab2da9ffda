#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "board/GridHelper.h"
#include "units/Enemy.h"
#include "units/Hero.h"

// The reset writes the level's defaults to the store before the scene reloads, so the reloaded board
// starts from them; nothing of the old board overwrites them in between.
TEST(ResetLevel, ReloadedBoardStartsFromTheLevelDefaults) {
  LevelFile level = GridLevel(3, 2);
  SetCell(level, 1, CELL_GRID_TYPE::OCCUPIED, CELL_ITEM::ENEMY);
  SetCell(level, 4, CELL_GRID_TYPE::OCCUPIED, CELL_ITEM::CRYSTEL);
  level.cells[4].record.EnemyPower = 2;  // the initial record differs from the reset entry
  BoardWorld b(level);
  b.Store(1, Record(CELL_GRID_TYPE::OCCUPIED, CELL_ITEM::ENEMY, 0, 2, 40.0f));
  b.Store(2, Record(CELL_GRID_TYPE::OCCUPIED, CELL_ITEM::PLAYER, 3));
  b.Store(4, Record(CELL_GRID_TYPE::ACTIVE, CELL_ITEM::NONE));
  b.Launch();
  b.Frames(10);
  ASSERT_EQ(b.KnightCount(), 1);

  b.grid().ResetLevel();
  b.Frames(1, 2.5f);  // the old cells' periodic save would fire in this frame
  for (int k = 0; k < 6; ++k) {
    CellDataFile expect;
    expect.GridType = static_cast<CELL_GRID_TYPE>(level.cells[k].defaultTag);
    expect.GridItem = static_cast<CELL_ITEM>(level.cells[k].defaultItem);
    EXPECT_EQ(*b.Stored(k), expect) << k;
  }

  b.Frames(2);  // the reloaded scene's load
  EXPECT_EQ(b.KnightCount(), 0);
  EXPECT_EQ(b.cell(2).CellFile.GridType, CELL_GRID_TYPE::ACTIVE);
  EXPECT_EQ(b.cell(1).CellFile.EnemyHelth, 0.0f);
  Enemy* egg = b.world.FindObjectOfType<Enemy>();
  ASSERT_NE(egg, nullptr);
  EXPECT_EQ(egg->EnemyState(), ENEMY_STATE::EGG);
  EXPECT_EQ(egg->CurrentHelth, egg->StartHelth);
  EXPECT_EQ(b.cell(4).CellFile.GridItem, CELL_ITEM::CRYSTEL);
  EXPECT_EQ(b.cell(4).CellFile.GridType, CELL_GRID_TYPE::OCCUPIED);
}
