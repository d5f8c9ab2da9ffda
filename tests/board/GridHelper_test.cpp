/*
 * Tests how the board finds cells, keeps its list of free ones and moves a held knight. Most cases
 * start from a 3 × 3 board with a knight on cell 4, run a frame and then query the GridHelper.
 * Queries answer from the cells' records, while freeing and settling a cell change its record, the
 * sorted free list and the stored copy together, so the tests compare all three.
 */
#include "board/GridHelper.h"

#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "units/Hero.h"

namespace {

// Keeps the order of the cells, so comparisons also check sorting and duplicates.
std::vector<int> Indices(const std::vector<Cell*>& cells) {
  std::vector<int> out;
  for (Cell* c : cells) out.push_back(c->Index);
  return out;
}

// 3 × 3 board, a knight of power 3 on cell 4 (the centre).
LevelFile KnightInTheMiddle() {
  LevelFile level = GridLevel(3, 3);
  // Cell 4 has four neighbours, 1, 3, 5 and 7, all at distance 1, which the tie cases rely on.
  SetCell(level, 4, CELL_GRID_TYPE::OCCUPIED, CELL_ITEM::PLAYER, 3);
  return level;
}

}  // namespace

TEST(GridHelperQueries, NearestCellTiesGoToTheLowestIndexAndNoneWhenNothingQualifies) {
  BoardWorld b(KnightInTheMiddle());
  b.Launch();
  b.Frames(1);
  GridHelper& g = b.grid();
  EXPECT_EQ(g.FindNearestCell({0.5f, 0.0f, 0.0f}, false)->Index, 0);  // cells 0 and 1 equally far
  EXPECT_EQ(g.FindNearestCell({1.0f, 0.0f, 1.1f}, false)->Index, 4);
  // With true, OCCUPIED cells are passed over. Cell 7 is 0.9 away, 3 and 5 about 1.005, and 1 is
  // 1.1.
  EXPECT_EQ(g.FindNearestCell({1.0f, 0.0f, 1.1f}, true)->Index, 7);  // 4 is OCCUPIED: 7 is nearer than 1
  // The height of 5 adds the same amount to every distance, so it does not change which cells tie.
  EXPECT_EQ(g.FindNearestCell({1.0f, 5.0f, 1.0f}, true)->Index, 1);  // 1, 3, 5, 7 tie

  EXPECT_EQ(g.FindNearestCell({0.0f, 0.0f, 0.0f}, CELL_ITEM::PLAYER)->Index, 4);
  EXPECT_EQ(g.FindNearestCell({0.0f, 0.0f, 0.0f}, CELL_ITEM::CRYSTEL), nullptr);
  EXPECT_EQ(g.FindNearestCellPosition({7.0f, 0.0f, 7.0f}, CELL_ITEM::PLAYER), glm::vec3(1.0f, 0.0f, 1.0f));

  // Written straight into the records, past the setters and the free list; the query must go by
  // the present GridType to find nothing.
  for (Cell* c : g.m_Cells) c->CellFile.GridType = CELL_GRID_TYPE::INACTIVE;
  EXPECT_EQ(g.FindNearestCell({0.0f, 0.0f, 0.0f}, true), nullptr);
}

TEST(GridHelperQueries, NearestOccupiedNeighbourLooksOnlyAroundTheNearestCell) {
  BoardWorld b(KnightInTheMiddle());
  b.Launch();
  b.Frames(1);
  GridHelper& g = b.grid();
  // Cell 8 now holds an ENEMY and cell 4 the knight; both count as occupied neighbours below,
  // whatever their kind.
  g.m_Cells[8]->CellFile.GridItem = CELL_ITEM::ENEMY;
  EXPECT_EQ(g.FindNearestEmemyFromPos({0.0f, 0.0f, 0.0f}), nullptr);  // 0's neighbours 1, 3 hold nothing
  // The point lies on cell 5, with 4 and 8 both at distance 1, so the tie goes to 4.
  EXPECT_EQ(g.FindNearestEmemyFromPos({2.0f, 0.0f, 1.0f})->Index, 4);  // 5: neighbours 4, 8, 2; 4 first
  // Cell 5 is still the nearest, 0.45 away against 0.55 for cell 8. Among its neighbours 8 now
  // beats 4, which is about 1.1 away.
  EXPECT_EQ(g.FindNearestEmemyFromPos({2.0f, 0.0f, 1.45f})->Index, 8);
  EXPECT_EQ(Indices(g.GetNeighbersStones(g.m_Cells[5])), (std::vector<int>{4, 8}));
}

TEST(GridHelperQueries, OccupantIsTheCellNodesSecondChild) {
  BoardWorld b(KnightInTheMiddle());
  b.Launch();
  b.Frames(1);
  GridHelper& g = b.grid();
  // A cell node's first child is its overlay, so an empty cell has no second child and yields
  // nullptr.
  EXPECT_EQ(g.GetTransformFromCell(g.m_Cells[0]), nullptr);  // only its overlay
  engine::Transform* t = g.GetTransformFromCell(g.m_Cells[4]);
  ASSERT_NE(t, nullptr);
  EXPECT_NE(t->gameObject().GetComponent<Hero>(), nullptr);
  EXPECT_EQ(g.GetPositionFromCellIndex(5), glm::vec3(2.0f, 0.0f, 1.0f));
}

TEST(GridHelperQueries, FreeingAndSettlingKeepTheListSortedWithoutDuplicates) {
  BoardWorld b(KnightInTheMiddle());
  b.Launch();
  b.Frames(1);
  GridHelper& g = b.grid();
  EXPECT_EQ(Indices(g.m_AvilabelCell), (std::vector<int>{0, 1, 2, 3, 5, 6, 7, 8}));

  Hero* knight = b.world.FindObjectOfType<Hero>();
  ASSERT_NE(knight, nullptr);
  // Freed twice on purpose: the second call must not add a second entry, and cell 4 must land
  // between 3 and 5 rather than at the end.
  g.AddAsAvilabeCell(g.m_Cells[4]);
  g.AddAsAvilabeCell(g.m_Cells[4]);
  EXPECT_EQ(Indices(g.m_AvilabelCell), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  // Freeing resets the type and item but leaves the old HeroPower of 3 in the record.
  EXPECT_EQ(*b.Stored(4), Record(CELL_GRID_TYPE::ACTIVE, CELL_ITEM::NONE, 3));
  g.AddAsAvilabeCell(g.m_Cells[0]);  // already listed: still one entry, still marked free
  EXPECT_EQ(g.m_AvilabelCell.size(), 9u);
  EXPECT_EQ(b.Stored(0)->GridType, CELL_GRID_TYPE::ACTIVE);

  knight->HeroPower = 4;
  // Settling copies the knight's power into the cell's record, hence the 4 set just before.
  g.RemoveFromAvilableCell(g.m_Cells[2], knight);
  EXPECT_EQ(Indices(g.m_AvilabelCell), (std::vector<int>{0, 1, 3, 4, 5, 6, 7, 8}));
  g.RemoveFromAvilableCell(g.m_Cells[2], knight);  // not listed any more: still marked and powered
  EXPECT_EQ(g.m_AvilabelCell.size(), 8u);
  EXPECT_EQ(g.m_Cells[2]->CellFile.HeroPower, 4);
  EXPECT_EQ(b.Stored(2)->GridType, CELL_GRID_TYPE::OCCUPIED);
  EXPECT_EQ(b.Stored(2)->GridItem, CELL_ITEM::PLAYER);

  g.ChangeCellItem(g.m_Cells[6], CELL_ITEM::CRYSTEL);
  EXPECT_EQ(b.Stored(6)->GridItem, CELL_ITEM::CRYSTEL);
}

// Mill cells are those whose probe ray, from the cell along its own position vector, meets a collider.
TEST(GridHelperQueries, MillProbeFindsTheCellsWhoseRayMeetsACollider) {
  LevelFile level = GridLevel(3, 2);
  SetCell(level, 2, CELL_GRID_TYPE::OCCUPIED, CELL_ITEM::TRAIN);     // at (2, 0, 0): ray towards +x
  SetCell(level, 3, CELL_GRID_TYPE::TRAIN_WORK, CELL_ITEM::TRAIN);  // at (0, 0, 1): ray towards +z
  BoardWorld b(level);
  b.Launch();
  b.Frames(1);
  engine::GameObject* lock = b.world.CreateObject("Lock");
  // On the x axis, in the path of cell 2's ray; cell 3's ray runs along +z and misses it.
  lock->transform().setPosition({5.0f, 0.0f, 0.0f});
  lock->AddComponent<engine::BoxCollider>();
  std::vector<Cell*> found = b.grid().FindTrainCellsFromPos();
  EXPECT_EQ(Indices(found), (std::vector<int>{2}));
  // The probe must leave the cells' own colliders enabled, for a hit and for a miss alike.
  EXPECT_TRUE(b.cell(2).gameObject().GetComponent<engine::BoxCollider>()->enabled());
  EXPECT_TRUE(b.cell(3).gameObject().GetComponent<engine::BoxCollider>()->enabled());
}

TEST(GridHelperFrame, HeldKnightFollowsThePointerOverTheBoardAndBackQuits) {
  BoardWorld b(KnightInTheMiddle());
  b.Launch();
  b.Frames(2);
  Hero* knight = b.world.FindObjectOfType<Hero>();
  ASSERT_NE(knight, nullptr);
  engine::Camera* cam = b.world.mainCamera();
  const glm::vec3 target = b.cell(8).Position;
  // Projects cell 8 onto the screen, so that a pointer at that pixel has to lead the knight back
  // to the same cell.
  const glm::vec3 screen = cam->WorldToScreenPoint(target);
  b.grid().hero = knight;
  // Off while held, so the knight itself cannot be what a pointer ray meets.
  knight->gameObject().GetComponent<engine::Collider>()->setEnabled(false);
  b.world.input().pointer = {screen.x, screen.y};
  b.world.input().held = true;
  b.world.Step(1.0f / 60.0f);
  // Only x and z are compared; the height of a held knight is left open.
  EXPECT_NEAR(knight->transform().position().x, target.x, 0.05f);
  EXPECT_NEAR(knight->transform().position().z, target.z, 0.05f);
  EXPECT_TRUE(knight->isFollowIndicator);
  EXPECT_FALSE(b.world.quitRequested());

  b.world.input().back = true;
  b.world.Step(1.0f / 60.0f);
  EXPECT_TRUE(b.world.quitRequested());
}
