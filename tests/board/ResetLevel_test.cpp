#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "board/GameManager.h"
#include "board/GridHelper.h"
#include "units/Crystal.h"
#include "units/Enemy.h"
#include "units/Hero.h"

// The reset writes the level as a fresh install has it to the store before the scene reloads (the
// reset entries' type and item, the level's own record for the rest), so the reloaded board starts
// from it; nothing of the old board overwrites it in between. The bought knight price goes too.
TEST(ResetLevel, ReloadedBoardStartsAsAFreshInstall) {
  LevelFile level = GridLevel(3, 2);
  SetCell(level, 1, CELL_GRID_TYPE::OCCUPIED, CELL_ITEM::ENEMY);
  SetCell(level, 4, CELL_GRID_TYPE::OCCUPIED, CELL_ITEM::CRYSTEL, 0, 2, 30.0f);  // level-given members
  SetCell(level, 5, CELL_GRID_TYPE::OCCUPIED, CELL_ITEM::PLAYER, 3);
  level.cells[5].defaultTag = static_cast<int>(CELL_GRID_TYPE::ACTIVE);  // the reset leaves it empty
  level.cells[5].defaultItem = static_cast<int>(CELL_ITEM::NONE);
  BoardWorld b(level);
  b.Store(1, Record(CELL_GRID_TYPE::OCCUPIED, CELL_ITEM::ENEMY, 0, 2, 40.0f));
  b.Store(2, Record(CELL_GRID_TYPE::OCCUPIED, CELL_ITEM::PLAYER, 3));
  b.Store(4, Record(CELL_GRID_TYPE::ACTIVE, CELL_ITEM::NONE));
  b.prefs->SetInt(GameManager::kKnightCostKey, 400);
  b.Launch();
  b.Frames(10);
  ASSERT_EQ(b.KnightCount(), 2);
  ASSERT_EQ(b.manager().CurrentZereriCost, 400);

  b.grid().ResetLevel();
  b.Frames(1, 2.5f);  // the old cells' periodic save would fire in this frame
  for (int k = 0; k < 6; ++k) {
    const LevelRecord& r = level.cells[k].record;
    CellDataFile expect = k == 5 ? CellDataFile{} : Record(static_cast<CELL_GRID_TYPE>(r.GridType),
                                                           static_cast<CELL_ITEM>(r.GridItem), r.HeroPower,
                                                           r.EnemyPower, r.EnemyHelth);
    expect.GridType = static_cast<CELL_GRID_TYPE>(level.cells[k].defaultTag);
    expect.GridItem = static_cast<CELL_ITEM>(level.cells[k].defaultItem);
    EXPECT_EQ(*b.Stored(k), expect) << k;
  }
  EXPECT_FALSE(b.prefs->HasKey(GameManager::kKnightCostKey));

  b.Frames(2);  // the reloaded scene's load
  EXPECT_EQ(b.KnightCount(), 0);
  EXPECT_EQ(b.manager().CurrentZereriCost, 100);
  EXPECT_EQ(b.cell(2).CellFile.GridType, CELL_GRID_TYPE::ACTIVE);
  EXPECT_EQ(b.cell(1).CellFile.EnemyHelth, 0.0f);
  Enemy* egg = b.world.FindObjectOfType<Enemy>();
  ASSERT_NE(egg, nullptr);
  EXPECT_EQ(egg->EnemyState(), ENEMY_STATE::EGG);
  EXPECT_EQ(egg->CurrentHelth, egg->StartHelth);
  EXPECT_EQ(b.cell(4).CellFile.GridItem, CELL_ITEM::CRYSTEL);
  EXPECT_EQ(b.cell(4).CellFile.GridType, CELL_GRID_TYPE::OCCUPIED);
  EXPECT_EQ(b.cell(4).CellFile.EnemyPower, 2);
  Crystal* crystal = b.world.FindObjectOfType<Crystal>();
  ASSERT_NE(crystal, nullptr);
  EXPECT_FLOAT_EQ(crystal->CurrentHelth, 70.0f);
}
