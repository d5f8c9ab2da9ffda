#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "board/GameManager.h"
#include "board/GridHelper.h"
#include "engine/GameObject.h"
#include "units/Crystal.h"
#include "units/Enemy.h"
#include "units/Hero.h"
#include "units/Monster.h"

namespace {

std::vector<int> Indices(const std::vector<Cell*>& cells) {
  std::vector<int> out;
  for (Cell* c : cells) out.push_back(c->Index);
  return out;
}

template <class T>
T* OccupantOf(BoardWorld& b, int k) {
  engine::Transform* t = b.grid().GetTransformFromCell(&b.cell(k));
  return t ? t->gameObject().GetComponentInChildren<T>(true) : nullptr;
}

// Row 0: 0 free, 1 egg, 2 gate, 3 mill cell (unlocked), 4 free
// Row 1: 5 knight walking in when the game quit, 6 egg, 7 free, 8 egg (defend 2 already), 9 crystal
LevelFile MixedLevel() {
  LevelFile level = GridLevel(5, 2);
  level.gateCell = 2;
  SetCell(level, 1, CELL_GRID_TYPE::OCCUPIED, CELL_ITEM::ENEMY);
  SetCell(level, 2, CELL_GRID_TYPE::INACTIVE, CELL_ITEM::NONE);
  SetCell(level, 3, CELL_GRID_TYPE::OCCUPIED, CELL_ITEM::TRAIN);
  SetCell(level, 6, CELL_GRID_TYPE::OCCUPIED, CELL_ITEM::ENEMY);
  SetCell(level, 8, CELL_GRID_TYPE::OCCUPIED, CELL_ITEM::ENEMY, 0, 2);
  SetCell(level, 9, CELL_GRID_TYPE::OCCUPIED, CELL_ITEM::CRYSTEL);
  return level;
}

}  // namespace

TEST(LevelLoad, RebuildsTheBoardFromTheStore) {
  BoardWorld b(MixedLevel());
  b.Store(3, Record(CELL_GRID_TYPE::TRAIN_WORK, CELL_ITEM::TRAIN));
  b.Store(5, Record(CELL_GRID_TYPE::ACTIVE, CELL_ITEM::PLAYER, 0));
  b.Launch();
  EXPECT_EQ(b.manager().GameState, GAME_STATE::NONE);
  b.Frames(1);
  GridHelper& g = b.grid();
  EXPECT_EQ(b.manager().GameState, GAME_STATE::START);

  EXPECT_EQ(Indices(g.m_AvilabelCell), (std::vector<int>{0, 4, 7}));

  // the gate and the cells on either side of it by index
  EXPECT_EQ(b.cell(2).CellFile.GridType, CELL_GRID_TYPE::OCCUPIED);
  EXPECT_EQ(b.cell(2).CellFile.GridItem, CELL_ITEM::GATE);
  EXPECT_EQ(b.cell(1).CellFile.GridType, CELL_GRID_TYPE::OCCUPIED);
  EXPECT_EQ(b.Stored(2)->GridItem, CELL_ITEM::GATE);
  EXPECT_EQ(b.Stored(1)->GridType, CELL_GRID_TYPE::OCCUPIED);
  Monster* gate = OccupantOf<Monster>(b, 2);
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->CurrentCell, &b.cell(2));
  EXPECT_EQ(b.cell(2).CellFile.EnemyPower, 5);

  // an unlocked mill cell is locked again before anything reads it
  EXPECT_EQ(b.cell(3).CellFile.GridType, CELL_GRID_TYPE::OCCUPIED);
  EXPECT_EQ(b.Stored(3)->GridType, CELL_GRID_TYPE::OCCUPIED);

  // the knight that was walking in comes back at once with power 1
  Hero* knight = OccupantOf<Hero>(b, 5);
  ASSERT_NE(knight, nullptr);
  EXPECT_EQ(knight->HeroPower, 1);
  EXPECT_EQ(knight->CurrentCell, &b.cell(5));
  EXPECT_EQ(b.Stored(5)->GridType, CELL_GRID_TYPE::OCCUPIED);
  EXPECT_EQ(b.Stored(5)->GridItem, CELL_ITEM::PLAYER);
  EXPECT_EQ(b.cell(5).CellFile.HeroPower, 1);

  // eggs pay 50, 75, 100 in creation order; a stored defend power is kept, a fresh one is 1..3
  const int eggs[] = {1, 6, 8};
  for (int i = 0; i < 3; ++i) {
    Enemy* egg = OccupantOf<Enemy>(b, eggs[i]);
    ASSERT_NE(egg, nullptr) << eggs[i];
    EXPECT_EQ(egg->AfterDieCoins, 50 + 25 * i);
    EXPECT_EQ(egg->CurrentCell, &b.cell(eggs[i]));
    EXPECT_GE(b.cell(eggs[i]).CellFile.EnemyPower, 1);
    EXPECT_LE(b.cell(eggs[i]).CellFile.EnemyPower, 3);
  }
  EXPECT_EQ(b.cell(8).CellFile.EnemyPower, 2);
  ASSERT_NE(OccupantOf<Crystal>(b, 9), nullptr);
  EXPECT_EQ(b.cell(9).CellFile.GridType, CELL_GRID_TYPE::OCCUPIED);
}

TEST(LevelLoad, FreeGateCellGetsNoGateMonster) {
  LevelFile level = GridLevel(4, 1);
  level.gateCell = 1;
  BoardWorld b(level);
  b.Launch();
  b.Frames(1);
  EXPECT_EQ(b.world.FindObjectOfType<Monster>(), nullptr);
  EXPECT_EQ(Indices(b.grid().m_AvilabelCell), (std::vector<int>{0, 1, 2, 3}));
}

// On a first start the free cell before the gate is collected in its own pass and stays listed after the
// gate step marks it OCCUPIED; from the next start on it is no longer collected.
TEST(LevelLoad, CellBeforeTheGateIsListedOnlyOnTheFirstStart) {
  LevelFile level = GridLevel(4, 1);
  level.gateCell = 2;
  SetCell(level, 2, CELL_GRID_TYPE::INACTIVE, CELL_ITEM::NONE);
  BoardWorld b(level);
  b.Launch();
  b.Frames(1);
  EXPECT_EQ(Indices(b.grid().m_AvilabelCell), (std::vector<int>{0, 1}));
  EXPECT_EQ(b.cell(1).CellFile.GridType, CELL_GRID_TYPE::OCCUPIED);
  b.Quit();
  b.Launch();
  b.Frames(1);
  EXPECT_EQ(Indices(b.grid().m_AvilabelCell), (std::vector<int>{0}));
}

// Damage mined into a crystal or dealt to the dragon comes back after a restart; the hour away adds
// nothing to either.
TEST(LevelLoad, CrystalAndDragonDamageSurviveARestart) {
  for (bool dragon : {false, true}) {
    SCOPED_TRACE(dragon ? "dragon" : "crystal");
    LevelFile level = GridLevel(3, 2);  // 3 4 5 / 0 1 2: the knight on 4 works the target on 1
    level.gateCell = dragon ? 1 : -1;
    SetCell(level, 1, CELL_GRID_TYPE::OCCUPIED, dragon ? CELL_ITEM::GATE : CELL_ITEM::CRYSTEL, 0, dragon ? 0 : 1);
    SetCell(level, 4, CELL_GRID_TYPE::OCCUPIED, CELL_ITEM::PLAYER, 2);
    BoardWorld b(level);
    auto target = [&]() -> IndicatorHandler* {
      if (dragon) return b.world.FindObjectOfType<Monster>();
      return b.world.FindObjectOfType<Crystal>();
    };
    b.Launch();
    b.Frames(3 * 60);
    ASSERT_NE(target(), nullptr);
    const float before = target()->CurrentHelth;
    ASSERT_LT(before, 95.0f);
    b.Quit();
    b.QuitMomentAgo(3600);
    b.Launch();
    b.Frames(1);
    ASSERT_GT(b.grid().LastOpnedBefore_Sec, 3000);
    EXPECT_NEAR(b.cell(1).CellFile.EnemyHelth, 100.0f - before, 1e-3f);
    b.Frames(1);  // the target's own start
    ASSERT_NE(target(), nullptr);
    EXPECT_NEAR(target()->CurrentHelth, before, 0.2f);  // one frame of work at most
  }
}

// The gate step turns the cell after the gate OCCUPIED: it reads that cell's stored record first, so a
// damaged egg keeps its damage, a knight stays a knight and a beaten egg stays beaten.
TEST(LevelLoad, TheCellAfterTheGateKeepsItsStoredRecord) {
  LevelFile level = GridLevel(4, 2);
  level.gateCell = 1;
  SetCell(level, 1, CELL_GRID_TYPE::OCCUPIED, CELL_ITEM::GATE);
  SetCell(level, 2, CELL_GRID_TYPE::OCCUPIED, CELL_ITEM::ENEMY);
  struct Case {
    const char* name;
    CellDataFile stored;
  };
  const Case cases[] = {
      {"damaged egg", Record(CELL_GRID_TYPE::OCCUPIED, CELL_ITEM::ENEMY, 0, 2, 40.0f)},
      {"knight", Record(CELL_GRID_TYPE::OCCUPIED, CELL_ITEM::PLAYER, 3)},
      {"beaten egg", Record(CELL_GRID_TYPE::ACTIVE, CELL_ITEM::NONE)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoardWorld b(level);
    b.Store(2, c.stored);
    b.Launch();
    b.Frames(2);
    CellDataFile expect = c.stored;
    expect.GridType = CELL_GRID_TYPE::OCCUPIED;
    EXPECT_EQ(b.cell(2).CellFile, expect);
    EXPECT_EQ(*b.Stored(2), expect);
    Enemy* egg = OccupantOf<Enemy>(b, 2);
    Hero* knight = OccupantOf<Hero>(b, 2);
    EXPECT_EQ(egg != nullptr, c.stored.GridItem == CELL_ITEM::ENEMY);
    EXPECT_EQ(knight != nullptr, c.stored.GridItem == CELL_ITEM::PLAYER);
    if (egg) {
      EXPECT_FLOAT_EQ(egg->CurrentHelth, 60.0f);
    }
    if (knight) {
      EXPECT_EQ(knight->HeroPower, 3);
    }
  }
}

// A template whose build fails (or gives no unit) is logged and skipped: the load goes on, and a
// purchase that cannot build its knight charges nothing and frees its cell again.
TEST(LevelLoad, AUnitWhoseTemplateFailsIsSkippedWithALine) {
  LevelFile level = GridLevel(4, 1);
  SetCell(level, 0, CELL_GRID_TYPE::OCCUPIED, CELL_ITEM::PLAYER, 2);
  SetCell(level, 1, CELL_GRID_TYPE::OCCUPIED, CELL_ITEM::ENEMY);
  BoardWorld b(level);
  b.prefs->SetInt("m_Coins", 1000);
  b.Launch();
  b.grid().PlayerPrefab = std::make_shared<engine::Prefab>(
      "broken", [](engine::World&) -> engine::GameObject* { throw std::runtime_error("no model"); });
  b.grid().EnemyPrefab =
      std::make_shared<engine::Prefab>("bare", [](engine::World& w) { return w.CreateObject("bare"); });
  b.Frames(2);
  EXPECT_EQ(b.manager().GameState, GAME_STATE::START);
  EXPECT_EQ(b.KnightCount(), 0);
  EXPECT_TRUE(b.world.log().Contains("knight for cell 0"));
  EXPECT_TRUE(b.world.log().Contains("egg for cell 1"));
  b.grid().PlaceObjectInAvilableCell();
  EXPECT_EQ(b.prefs->GetInt("m_Coins"), 1000);
  EXPECT_EQ(b.manager().CurrentZereriCost, level.knightCost);
  EXPECT_EQ(b.cell(2).CellFile.GridItem, CELL_ITEM::NONE);
  EXPECT_EQ(b.Stored(2)->GridItem, CELL_ITEM::NONE);
}
