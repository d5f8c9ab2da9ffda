#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "BoardFixture.h"
#include "board/GameManager.h"
#include "board/GridHelper.h"
#include "economy/Collect3D.h"
#include "engine/GameObject.h"
#include "units/Enemy.h"

// Board 4 × 2: knights on 5 (and 7 when given), the target on 6 between them.
//   0 1 2 3
//   4 5 6 7
namespace {

struct Scene {
  int power = 1;
  int secondKnight = 0;  // power of a knight on 7, 0 for none
  CELL_ITEM target = CELL_ITEM::ENEMY;
  int defend = 3;
  float damage = 0.0f;
};

LevelFile OfflineLevel(const Scene& s) {
  LevelFile level = GridLevel(4, 2);
  SetCell(level, 5, CELL_GRID_TYPE::OCCUPIED, CELL_ITEM::PLAYER, s.power);
  if (s.secondKnight) SetCell(level, 7, CELL_GRID_TYPE::OCCUPIED, CELL_ITEM::PLAYER, s.secondKnight);
  SetCell(level, 6, CELL_GRID_TYPE::OCCUPIED, s.target, 0, s.defend, s.damage);
  return level;
}

Enemy* EggOn(BoardWorld& b, int k) {
  engine::Transform* t = b.grid().GetTransformFromCell(&b.cell(k));
  return t ? t->gameObject().GetComponent<Enemy>() : nullptr;
}

}  // namespace

TEST(OfflineProgress, SecondsAwayTurnIntoDamageOnTheEgg) {
  struct Case {
    double away;
    int power, defend;
    float stored, expect;
  };
  const Case cases[] = {
      {6, 1, 3, 0.0f, 20.0f},     // 6 s × 10 × 1 ÷ 3
      {2, 3, 1, 10.0f, 70.0f},    // adds to the damage already taken
      {9, 1, 1, 10.0f, 100.0f},   // exactly the full health: still alive
      {0, 2, 1, 30.0f, 30.0f},    // no time away: the damage stays
  };
  for (const Case& c : cases) {
    Scene s;
    s.power = c.power;
    s.defend = c.defend;
    s.damage = c.stored;
    BoardWorld b(OfflineLevel(s));
    b.QuitMomentAgo(c.away);
    b.Launch();
    b.Frames(1);
    EXPECT_EQ(b.grid().LastOpnedBefore_Sec, static_cast<int>(c.away));
    const CellDataFile& r = b.cell(6).CellFile;
    EXPECT_FLOAT_EQ(r.EnemyHelth, c.expect) << c.away;
    EXPECT_FLOAT_EQ(b.Stored(6)->EnemyHelth, c.expect) << c.away;
    // the survivor keeps its cell, so the knight fights on
    EXPECT_EQ(r.GridType, CELL_GRID_TYPE::OCCUPIED);
    EXPECT_EQ(r.GridItem, CELL_ITEM::ENEMY);
    EXPECT_EQ(std::count(b.grid().m_AvilabelCell.begin(), b.grid().m_AvilabelCell.end(), &b.cell(6)), 0);
    // next frame the egg has started: it shows its monster with that damage (and its knight's first hit)
    b.Frames(1);
    Enemy* egg = EggOn(b, 6);
    ASSERT_NE(egg, nullptr);
    EXPECT_NE(egg->EnemyState(), ENEMY_STATE::EGG);
    const float oneFrame = 10.0f * c.power / c.defend / 60.0f;
    EXPECT_NEAR(egg->CurrentHelth, egg->StartHelth - c.expect, oneFrame + 1e-3f) << c.away;
  }
}

TEST(OfflineProgress, UntouchedEggWithNoTimeAwayStaysAnEgg) {
  for (double away : {0.0, -3600.0}) {  // first start, and a clock set back before the quit moment
    BoardWorld b(OfflineLevel(Scene{}));
    if (away != 0.0) b.QuitMomentAgo(away);
    b.Launch();
    b.Frames(1);
    EXPECT_EQ(b.grid().LastOpnedBefore_Sec, 0);
    Enemy* egg = EggOn(b, 6);
    ASSERT_NE(egg, nullptr);
    EXPECT_EQ(egg->EnemyState(), ENEMY_STATE::EGG);
    EXPECT_EQ(b.cell(6).CellFile.EnemyHelth, 0.0f);
    EXPECT_EQ(b.cell(6).CellFile.GridItem, CELL_ITEM::ENEMY);
    EXPECT_EQ(b.world.FindObjectsOfType<Collect3D>().size(), 0u);
  }
}

TEST(OfflineProgress, EggKilledWhileAwayIsPaidOutOnce) {
  for (double away : {11.0, 1000.0 * 86400.0}) {  // just past full health, and over 1000 days
    Scene s;
    s.defend = 1;
    BoardWorld b(OfflineLevel(s));
    b.QuitMomentAgo(away);
    b.Launch();
    b.Frames(2);
    const CellDataFile& r = b.cell(6).CellFile;
    EXPECT_EQ(r.GridType, CELL_GRID_TYPE::ACTIVE);
    EXPECT_EQ(r.GridItem, CELL_ITEM::NONE);
    EXPECT_EQ(b.Stored(6)->GridItem, CELL_ITEM::NONE);
    EXPECT_TRUE(std::isfinite(b.Stored(6)->EnemyHelth));
    EXPECT_EQ(EggOn(b, 6), nullptr);
    EXPECT_EQ(b.world.FindObjectsOfType<Enemy>().size(), 0u);
    EXPECT_EQ(b.world.FindObjectsOfType<Collect3D>().size(), 1u);
    EXPECT_EQ(std::count(b.grid().m_AvilabelCell.begin(), b.grid().m_AvilabelCell.end(), &b.cell(6)), 1);
  }
}

TEST(OfflineProgress, OneKnightPerEggEveryKnightOnAMill) {
  Scene egg;
  egg.power = 1;
  egg.secondKnight = 3;
  egg.defend = 2;
  BoardWorld e(OfflineLevel(egg));
  e.QuitMomentAgo(3);
  e.Launch();
  e.Frames(1);
  EXPECT_FLOAT_EQ(e.cell(6).CellFile.EnemyHelth, 15.0f);  // the first knight's share only

  Scene mill = egg;
  mill.target = CELL_ITEM::TRAIN;
  mill.damage = 4.0f;
  BoardWorld m(OfflineLevel(mill));
  m.QuitMomentAgo(3);
  m.Launch();
  m.Frames(1);
  EXPECT_FLOAT_EQ(m.cell(6).CellFile.EnemyHelth, 4.0f + 15.0f + 45.0f);
  EXPECT_FLOAT_EQ(m.Stored(6)->EnemyHelth, 64.0f);
  EXPECT_EQ(m.cell(6).CellFile.GridType, CELL_GRID_TYPE::OCCUPIED);
}

TEST(OfflineProgress, DoesNotDependOnTheFirstFrameTime) {
  float results[2];
  const float dts[2] = {1.0f / 60.0f, 0.5f};
  for (int i = 0; i < 2; ++i) {
    BoardWorld b(OfflineLevel(Scene{}));
    b.QuitMomentAgo(6);
    b.Launch();
    b.Frames(1, dts[i]);
    results[i] = b.cell(6).CellFile.EnemyHelth;
  }
  EXPECT_FLOAT_EQ(results[0], 20.0f);
  EXPECT_FLOAT_EQ(results[1], 20.0f);
}

TEST(OfflineProgress, DefendPowerZeroAndHugeAbsencesStayFinite) {
  Scene s;
  s.target = CELL_ITEM::TRAIN;
  s.defend = 0;
  s.damage = 5.0f;
  BoardWorld zero(OfflineLevel(s));
  zero.QuitMomentAgo(3600);
  zero.Launch();
  zero.Frames(1);
  EXPECT_EQ(zero.cell(6).CellFile.EnemyHelth, 5.0f);
  ASSERT_TRUE(zero.Stored(6));

  s.defend = 1;
  s.power = 1000;
  BoardWorld huge(OfflineLevel(s));
  huge.QuitMomentAgo(500.0 * 86400.0);  // past where seconds × 60 no longer fits 32 bits
  huge.Launch();
  huge.Frames(1);
  EXPECT_EQ(huge.grid().LastOpnedBefore_Sec, 43200000);
  const float work = huge.cell(6).CellFile.EnemyHelth;
  EXPECT_TRUE(std::isfinite(work));
  EXPECT_FLOAT_EQ(work, 5.0f + 43200000.0f * 10.0f * 1000.0f);
  ASSERT_TRUE(huge.Stored(6));
  EXPECT_FLOAT_EQ(huge.Stored(6)->EnemyHelth, work);

  EXPECT_EQ(GridHelper::OfflineSeconds(1e30), std::numeric_limits<int32_t>::max());
  const float most = GridHelper::OfflineDamage(std::numeric_limits<int32_t>::max(),
                                               std::numeric_limits<int32_t>::max(), 1);
  EXPECT_TRUE(std::isfinite(most));
  EXPECT_FLOAT_EQ(most, 2147483647.0f * 10.0f * 2147483647.0f);
  EXPECT_EQ(GridHelper::OfflineDamage(10, 1, 0), 0.0f);
  EXPECT_EQ(GridHelper::OfflineDamage(10, 1, -2), 0.0f);
}

TEST(OfflineProgress, UnreadableQuitMomentGivesNoOfflineTime) {
  const char* texts[] = {"abc", "", "12345", "-1", "99999999999999999999", "-9223372036854775808 ", "1e5"};
  for (const char* text : texts) {
    Scene s;
    s.damage = 10.0f;
    BoardWorld b(OfflineLevel(s));
    b.prefs->SetString("sysString", text);
    b.Launch();
    b.Frames(1);
    EXPECT_EQ(b.grid().LastOpnedBefore_Sec, 0) << text;
    EXPECT_EQ(b.manager().GameState, GAME_STATE::START) << text;
    EXPECT_FLOAT_EQ(b.cell(6).CellFile.EnemyHelth, 10.0f) << text;
  }
  BoardWorld i(OfflineLevel(Scene{}));
  i.prefs->SetInt("sysString", 5);
  i.Launch();
  i.Frames(1);
  EXPECT_EQ(i.grid().LastOpnedBefore_Sec, 0);
}

// A quit right after the launch keeps the offline progress, and the next launch measures from that quit.
TEST(OfflineProgress, QuickQuitKeepsItAndTheQuitMomentIsStored) {
  BoardWorld b(OfflineLevel(Scene{}));
  b.QuitMomentAgo(6);
  b.Launch();
  b.Frames(1);
  b.Quit();
  EXPECT_FLOAT_EQ(b.Stored(6)->EnemyHelth, 20.0f);
  ASSERT_TRUE(b.prefs->HasKey("sysString"));
  b.clock->Advance(3);
  b.Launch();
  b.Frames(1);
  EXPECT_EQ(b.grid().LastOpnedBefore_Sec, 3);
  EXPECT_FLOAT_EQ(b.cell(6).CellFile.EnemyHelth, 30.0f);
}

// The quit moment is stored at pause and every few seconds of play, so a game killed without a quit
// counts only the seconds since then as time away, not the time it was played.
TEST(OfflineProgress, TimeAwayIsMeasuredFromTheLastMomentTheGameRan) {
  BoardWorld b(OfflineLevel(Scene{}));
  b.QuitMomentAgo(3600);
  b.Launch();
  b.Frames(60 * 60);  // a minute of play
  std::optional<double> away = b.grid().TimeSceneLastOpen();
  ASSERT_TRUE(away.has_value());
  EXPECT_LE(*away, GridHelper::kQuitMomentInterval + 0.1);
  b.clock->Advance(30);  // the clock moves on without a frame: the pause stores the moment at once
  b.world.Pause(true);
  away = b.grid().TimeSceneLastOpen();
  ASSERT_TRUE(away.has_value());
  EXPECT_NEAR(*away, 0.0, 1e-6);
}
