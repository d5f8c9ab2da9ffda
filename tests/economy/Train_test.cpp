/*
 * Plays small levels through an EconomyWorld and checks how a locked mill is worked off and
 * unlocked. A test lays out cell records, launches, steps frames, then reads three things against
 * each other: the live Train component, the TrainIndicator panel that appears once it is gone, and
 * the cell records in the prefs. A pointer to the mill is good only while the mill is locked,
 * because unlocking removes the component.
 */
#include "economy/Train.h"

#include <gtest/gtest.h>

#include "EconomyFixture.h"
#include "board/Cell.h"
#include "board/GridHelper.h"
#include "economy/TrainIndicator.h"
#include "engine/GameObject.h"
#include "engine/UI.h"
#include "ui/UIManager.h"
#include "units/CircleProgress.h"
#include "units/Hero.h"

namespace {

// A knight of the given power on cell 2, next to the mill's centre cell 6.
LevelFile MillWithKnight(int power) {
  LevelFile level = QuietLevel(true);
  PutCell(level, 2, CELL_GRID_TYPE::OCCUPIED, CELL_ITEM::PLAYER, power);
  return level;
}

// Reads the saved record, not the live cell. A record that does not parse gives NONE, so a
// comparison with TRAIN_WORK fails cleanly instead of reading an empty optional.
CELL_GRID_TYPE StoredType(EconomyWorld& g, int k) {
  auto rec = ParseCellData(g.prefs->GetString(Cell::KeyFor(k)));
  return rec ? rec->GridType : CELL_GRID_TYPE::NONE;
}

}  // namespace

TEST(Train, FindsItsCellsAndStartsLockedAndFresh) {
  EconomyWorld g(QuietLevel(true));
  g.Launch();
  g.Frames(1);
  Train* mill = g.mill();
  ASSERT_NE(mill, nullptr);
  EXPECT_EQ(mill->CellIndices(), (std::vector<int>{5, 6}));
  EXPECT_EQ(mill->CurrentCell->Index, 6);
  EXPECT_EQ(mill->TrainState, PROGRESS);
  EXPECT_EQ(mill->DefendPower, 1);
  EXPECT_TRUE(mill->LockMill->activeSelf());
  EXPECT_FALSE(mill->UnlockMill->activeSelf());
  EXPECT_FLOAT_EQ(mill->CurrentHelth, 100.0f);
}

// A knight of power 3 against defence 1 works off 6 per second; the mill unlocks on the next
// frame of work after the remaining work went below zero.
TEST(Train, IsWorkedOffAndUnlocksOnTheNextFrameOfWork) {
  EconomyWorld g(MillWithKnight(3));
  g.Launch();
  g.Frames(5);
  // The Ref turns false when the component is destroyed, which the end of this test relies on; a
  // raw pointer would dangle there.
  engine::Ref<Train> mill(g.mill());
  ASSERT_TRUE(mill);
  ASSERT_EQ(mill->WorkerCount(), 1);
  const float h0 = mill->CurrentHelth;
  g.Seconds(1.0);
  // One frame works off 6 / 60 = 0.1, so the tolerance allows one frame more or less but not two.
  EXPECT_NEAR(h0 - mill->CurrentHelth, 6.0f, 0.15f);

  int frames = 0;
  // At 6 per second the full 100 takes about 17 seconds, so the 30-second cap only ends a run that
  // is stuck. The mill is tested first because it may vanish during a frame.
  while (mill && mill->CurrentHelth >= 0 && frames < 60 * 30) {
    g.Frames(1);
    ++frames;
  }
  ASSERT_TRUE(mill);
  ASSERT_LT(mill->CurrentHelth, 0.0f);
  EXPECT_EQ(mill->TrainState, PROGRESS) << "not yet: the unlock comes with the next work call";
  EXPECT_EQ(g.panel(), nullptr);
  g.Frames(1);
  EXPECT_FALSE(mill) << "the Train component goes once the mill is unlocked";
  TrainIndicator* panel = g.panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->gameObject().name(), "Mill0");
  EXPECT_EQ(panel->CellIndices, (std::vector<int>{5, 6}));
  EXPECT_EQ(UIManager::instance->TrainIndicators.size(), 1u);
  EXPECT_EQ(StoredType(g, 5), CELL_GRID_TYPE::TRAIN_WORK);
  EXPECT_EQ(StoredType(g, 6), CELL_GRID_TYPE::TRAIN_WORK);
  Hero* knight = g.world.FindObjectOfType<Hero>();
  ASSERT_NE(knight, nullptr);
  // The unlock must also release the worker, or the knight would stay tied to a component that no
  // longer exists.
  EXPECT_FALSE(knight->train);
  EXPECT_NE(knight->HeroState(), HERO_STATE::WORKING);
  EXPECT_FALSE(g.world.Find("Mill_0/LockMill")->activeSelf());
  EXPECT_TRUE(g.world.Find("Mill_0/UnlockMill")->activeSelf());

  g.Restart();
  g.Frames(2);
  EXPECT_EQ(g.mill(), nullptr) << "an unlocked mill comes back unlocked";
  ASSERT_NE(g.panel(), nullptr);
  EXPECT_EQ(g.panel()->gameObject().name(), "Mill0");
  EXPECT_FALSE(g.world.Find("Mill_0/LockMill")->activeSelf());
  EXPECT_TRUE(g.world.Find("Mill_0/UnlockMill")->activeSelf());
  EXPECT_EQ(StoredType(g, 6), CELL_GRID_TYPE::TRAIN_WORK);
}

// Stored work on the centre cell: none starts fresh, some restores the remaining work, and work
// already past the full amount comes back unlocked.
TEST(Train, StartsFromTheCentreRecord) {
  struct Case {
    float work;
    CELL_GRID_TYPE type;
    bool unlocked;
    float remaining;
  };
  // The remaining work is 100 minus the stored work: 100 - 30 = 70. Since 120 is past 100, the
  // mill is unlocked under either cell type; the remaining value of those cases is not read.
  for (Case c : {Case{0, CELL_GRID_TYPE::ACTIVE, false, 100}, Case{30, CELL_GRID_TYPE::OCCUPIED, false, 70},
                 Case{120, CELL_GRID_TYPE::OCCUPIED, true, 0}, Case{120, CELL_GRID_TYPE::TRAIN_WORK, true, 0}}) {
    SCOPED_TRACE(c.work);
    LevelFile level = QuietLevel(true);
    PutCell(level, 6, c.type, CELL_ITEM::TRAIN, 0, 0, c.work);
    EconomyWorld g(level);
    g.Launch();
    g.Frames(2);
    if (c.unlocked) {
      EXPECT_EQ(g.mill(), nullptr);
      EXPECT_NE(g.panel(), nullptr);
      continue;
    }
    ASSERT_NE(g.mill(), nullptr);
    EXPECT_FLOAT_EQ(g.mill()->CurrentHelth, c.remaining);
    EXPECT_TRUE(g.mill()->LockMill->activeSelf());
    if (c.work > 0) {
      // Only the case with 30 stored gets here, and the bar shows the share still to do: 70 / 100.
      EXPECT_NEAR(g.mill()->CurrentIndicator->m_ProgressImage->fill(), 0.7f, 1e-5f);
    }
  }
}

TEST(Train, OnlyTheLastWorkingKnightCounts) {
  EconomyWorld g(QuietLevel(true));
  g.Launch();
  g.Frames(2);
  Train* mill = g.mill();
  ASSERT_NE(mill, nullptr);
  // Two knights registered by hand: A (power 1) then B (power 5).
  engine::GameObject* a = g.world.CreateObject("A");
  engine::GameObject* b = g.world.CreateObject("B");
  Hero* ha = a->AddComponent<Hero>();
  Hero* hb = b->AddComponent<Hero>();
  ha->HeroPower = 1;
  hb->HeroPower = 5;
  // Both must be WORKING before the frame runs, since a registered hero in another state is
  // dropped, as B is below.
  ha->SetHeroState(HERO_STATE::WORKING);
  hb->SetHeroState(HERO_STATE::WORKING);
  mill->AddHero(ha);
  mill->AddHero(hb);
  const float h0 = mill->CurrentHelth;
  g.Frames(1);
  // B was added last, so its power 5 gives 10 per second. Adding both powers would give 12 per
  // second, well outside the tolerance.
  EXPECT_NEAR(h0 - mill->CurrentHelth, (1.0f / 60.0f) * 10.0f, 1e-4f);
  hb->SetHeroState(HERO_STATE::IDLE);
  const float h1 = mill->CurrentHelth;
  g.Frames(1);
  // The frame itself removed the idle B, leaving A as the last worker with 2 per second.
  EXPECT_EQ(mill->WorkerCount(), 1);
  EXPECT_NEAR(h1 - mill->CurrentHelth, (1.0f / 60.0f) * 2.0f, 1e-4f);
}
