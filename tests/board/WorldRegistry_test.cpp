// The managers belong to their world: two boards run side by side in one test, each finding its own
// board service and game manager, and one world going leaves the other as it was.
#include <gtest/gtest.h>

#include <memory>

#include "BoardFixture.h"
#include "board/GameManager.h"
#include "board/GridHelper.h"
#include "economy/CollectionManager.h"

TEST(WorldRegistry, TwoBoardsSideBySideEachKeepTheirOwnManagers) {
  LevelFile withKnight = GridLevel(3, 3);
  SetCell(withKnight, 4, CELL_GRID_TYPE::OCCUPIED, CELL_ITEM::PLAYER, 3);
  auto a = std::make_unique<BoardWorld>(withKnight);
  BoardWorld b(GridLevel(2, 2));
  a->Launch();
  b.Launch();
  for (int i = 0; i < 3; ++i) {
    a->Frames(1);
    EXPECT_EQ(GridHelper::instance.get(), a->world.Get<GridHelper>()) << "while a runs, the board is a's";
    b.Frames(1);
    EXPECT_EQ(GridHelper::instance.get(), b.world.Get<GridHelper>()) << "while b runs, the board is b's";
  }
  GridHelper* gridA = a->world.Get<GridHelper>();
  GridHelper* gridB = b.world.Get<GridHelper>();
  ASSERT_NE(gridA, nullptr);
  ASSERT_NE(gridB, nullptr);
  EXPECT_NE(gridA, gridB);
  EXPECT_NE(a->world.Get<GameManager>(), b.world.Get<GameManager>());
  EXPECT_NE(a->world.Get<CollectionManager>(), b.world.Get<CollectionManager>());
  EXPECT_EQ(gridA->m_Cells.size(), 9u);
  EXPECT_EQ(gridB->m_Cells.size(), 4u);
  EXPECT_EQ(a->KnightCount(), 1);
  EXPECT_EQ(b.KnightCount(), 0);

  a.reset();  // a goes; b keeps its managers and runs on
  EXPECT_EQ(b.world.Get<GridHelper>(), gridB);
  b.Frames(2);
  EXPECT_EQ(GridHelper::instance.get(), gridB);
  EXPECT_EQ(b.manager().GameState, GAME_STATE::START);
}

TEST(WorldRegistry, QuitReleasesTheManagersAndALaunchRegistersNewOnes) {
  BoardWorld b(GridLevel(2, 2));
  b.Launch();
  b.Frames(1);
  ASSERT_NE(b.world.Get<GridHelper>(), nullptr);
  b.Quit();
  EXPECT_EQ(b.world.Get<GridHelper>(), nullptr);
  EXPECT_EQ(b.world.Get<GameManager>(), nullptr);
  EXPECT_EQ(GridHelper::instance.get(), nullptr);
  b.Launch();
  b.Frames(1);
  EXPECT_NE(b.world.Get<GridHelper>(), nullptr);
  EXPECT_EQ(GridHelper::instance.get(), b.world.Get<GridHelper>());
}
