#include "board/Cell.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "BoardFixture.h"
#include "board/GameManager.h"
#include "board/GridHelper.h"
#include "engine/Log.h"
#include "engine/PrefsStore.h"

TEST(Cell, KeysUseLevelOneAndThePlainIndex) {
  EXPECT_EQ(Cell::KeyFor(0), "Level_1_0");
  EXPECT_EQ(Cell::KeyFor(12), "Level_1_12");
}

TEST(Cell, PeriodicSaveOnlyAfterMoreThanTwoSeconds) {
  BoardWorld b(GridLevel(2, 1));  // free cells: the load itself saves nothing
  b.Launch();
  b.Frames(4, 0.5f);  // exactly 2.0 s
  EXPECT_FALSE(b.Stored(0));
  b.Frames(1, 0.5f);
  ASSERT_TRUE(b.Stored(0));
  EXPECT_EQ(*b.Stored(1), b.cell(1).CellFile);

  // counting restarts from 0, not from the excess
  b.cell(0).CellFile.EnemyHelth = 7.0f;
  b.Frames(4, 0.5f);
  EXPECT_EQ(b.Stored(0)->EnemyHelth, 0.0f);
  b.Frames(1, 0.5f);
  EXPECT_EQ(b.Stored(0)->EnemyHelth, 7.0f);
}

TEST(Cell, SettersSaveAndDefaultsDoNot) {
  BoardWorld b(GridLevel(2, 1));
  b.Launch();
  b.Frames(1);
  Cell& c = b.cell(1);
  c.SetTag(CELL_GRID_TYPE::TRAIN_WORK);
  EXPECT_EQ(b.Stored(1)->GridType, CELL_GRID_TYPE::TRAIN_WORK);
  c.SetItem(CELL_ITEM::TRAIN);
  EXPECT_EQ(b.Stored(1)->GridItem, CELL_ITEM::TRAIN);
  c.SetDefalutValue(CELL_GRID_TYPE::ACTIVE, CELL_ITEM::NONE);
  EXPECT_EQ(c.Tag(), CELL_GRID_TYPE::ACTIVE);
  EXPECT_EQ(b.Stored(1)->GridType, CELL_GRID_TYPE::TRAIN_WORK);
}

TEST(Cell, OverlayIsHiddenAtStart) {
  BoardWorld b(GridLevel(2, 1));
  b.Launch();
  b.Frames(1);
  EXPECT_FALSE(b.cell(0).transform().child(0)->gameObject().activeSelf());
}

// Whatever changed since the last periodic save reaches the store at pause and at quit.
TEST(Cell, PauseAndQuitSaveEveryRecord) {
  BoardWorld b(GridLevel(3, 1));
  b.Launch();
  b.Frames(30);
  b.cell(2).CellFile.EnemyHelth = 42.0f;
  b.world.Pause(true);
  EXPECT_EQ(b.Stored(2)->EnemyHelth, 42.0f);
  b.world.Pause(false);
  b.Frames(3);
  b.cell(1).CellFile.HeroPower = 5;
  b.Quit();
  EXPECT_EQ(b.Stored(1)->HeroPower, 5);
  EXPECT_EQ(b.Stored(2)->EnemyHelth, 42.0f);
}

// A stored value that cannot be read gives way to the level's record, which is saved; the load goes on.
TEST(Cell, UnreadableStoredRecordIsReplacedByTheLevelRecord) {
  const char* bad[] = {"garbage", "{\"GridType\":9,\"GridItem\":0}", "{\"GridItem\":-3}", "", "{\"HeroPower\":\"2\"}",
                       "{}", "{\"GridItem\":0}"};
  for (const char* text : bad) {
    LevelFile level = GridLevel(4, 1);
    SetCell(level, 1, CELL_GRID_TYPE::INACTIVE, CELL_ITEM::NONE);
    BoardWorld b(level);
    b.prefs->SetString(Cell::KeyFor(1), text);
    b.Store(2, Record(CELL_GRID_TYPE::INACTIVE, CELL_ITEM::NONE, 0, 0, 3.0f));
    b.Launch();
    b.Frames(1);
    EXPECT_EQ(b.cell(1).CellFile, Record(CELL_GRID_TYPE::INACTIVE, CELL_ITEM::NONE)) << text;
    ASSERT_TRUE(b.Stored(1)) << text;
    EXPECT_EQ(*b.Stored(1), b.cell(1).CellFile) << text;
    EXPECT_TRUE(b.world.log().Contains("Level_1_1")) << text;
    EXPECT_EQ(b.cell(2).CellFile.EnemyHelth, 3.0f) << text;  // later cells still load
    EXPECT_EQ(b.manager().GameState, GAME_STATE::START) << text;
  }
}

TEST(Cell, IntegerValueUnderTheKeyIsReplacedToo) {
  LevelFile level = GridLevel(3, 1);
  SetCell(level, 1, CELL_GRID_TYPE::INACTIVE, CELL_ITEM::NONE);
  BoardWorld b(level);
  b.prefs->SetInt(Cell::KeyFor(1), 17);
  b.Launch();
  b.Frames(1);
  EXPECT_EQ(b.cell(1).CellFile.GridType, CELL_GRID_TYPE::INACTIVE);
  ASSERT_TRUE(b.Stored(1));
}

TEST(Cell, SceneReloadSavesEveryRecord) {
  BoardWorld b(GridLevel(3, 1));
  b.Launch();
  b.Frames(30);
  b.cell(2).CellFile.EnemyHelth = 9.0f;
  b.world.ReloadScene();
  b.Frames(1);
  EXPECT_EQ(b.Stored(2)->EnemyHelth, 9.0f);
  b.Frames(1);
  EXPECT_EQ(b.cell(2).CellFile.EnemyHelth, 9.0f);  // the reloaded board reads it back
}

// A periodic save of an unchanged record reuses its text; it still puts back a key the store lost
// (a planted delete) or another record planted under it, and writes the new text after any change,
// -0 apart from 0 included. On the durable store too, where a save the store's slot says it holds
// does not reach the store at all.
TEST(Cell, UnchangedRecordSavesStillReachTheStore) {
  std::random_device rd;
  const auto dir = std::filesystem::temp_directory_path() / ("cellkeep-cell-" + std::to_string(rd()));
  for (bool durable : {false, true}) {
    SCOPED_TRACE(durable ? "durable store" : "memory");
    BoardWorld b(GridLevel(2, 1));
    std::shared_ptr<engine::Prefs> prefs = b.prefs;
    if (durable) {
      engine::PrefsStoreOptions o;
      o.backgroundWriter = false;
      prefs = std::make_shared<engine::PrefsStore>(dir, nullptr, o);
      b.world.setPrefs(prefs);
    }
    auto stored = [&](int k) { return ParseCellData(prefs->GetString(Cell::KeyFor(k))); };
    b.Launch();
    b.Frames(5, 0.5f);
    ASSERT_TRUE(stored(0));
    prefs->DeleteKey(Cell::KeyFor(0));
    b.Frames(5, 0.5f);
    ASSERT_TRUE(stored(0));
    prefs->SetString(Cell::KeyFor(0), "{\"GridType\":0}");
    b.Frames(5, 0.5f);
    EXPECT_EQ(stored(0), b.cell(0).CellFile);
    b.cell(0).CellFile.EnemyHelth = -0.0f;
    b.Frames(5, 0.5f);
    EXPECT_TRUE(std::signbit(stored(0)->EnemyHelth));
    b.cell(0).CellFile.HeroPower = 3;
    b.Frames(5, 0.5f);
    EXPECT_EQ(stored(0)->HeroPower, 3);
    b.Quit();
  }
  std::filesystem::remove_all(dir);
}
