// The gate monster: one knight's damage at a time, the death once, the win 1.3 s later with the
// chest of 100 coins and 10 gems, and the knights released 3 s after the death.
#include <gtest/gtest.h>

#include "engine/Animator.h"
#include "engine/Particles.h"
#include "UnitsFixture.h"

using namespace unitstest;

namespace {
// Board 4 x 3 with the gate on 6 (5 and 7 become its wings):
//                8  9 10 11
//                4  5 [6] 7
//                0  1  2  3
BoardSpec GateSpec(std::map<int, CellSpec> cells, float storedDamage = 0) {
  BoardSpec s;
  s.gateCell = 6;
  cells[6] = GateCell();
  cells[6].enemyHelth = storedDamage;
  s.cells = std::move(cells);
  return s;
}

// Runs until the monster is dead; returns the game time of the killing blow (or -1).
double RunUntilDead(UnitsWorld& u, Monster* m, float limit) {
  const double end = u.world.time() + limit;
  while (u.world.time() < end) {
    u.Frame();
    if (m->Dead()) return u.world.time();
  }
  return -1;
}
}  // namespace

// The damage stored in the gate cell's record comes back with the dragon.
TEST(Monster, StartsWithTheStoredDamageAndTakesOneKnightsDamage) {
  auto healthAfter = [](std::map<int, CellSpec> cells) {
    UnitsWorld u(GateSpec(std::move(cells), 60.0f));
    u.Launch();
    Monster* m = u.UnitOn<Monster>(6);
    EXPECT_EQ(m->DefendPower, 5);
    u.Run(5.0f);
    return m->CurrentHelth;
  };
  const float one = healthAfter({{2, KnightCell(1)}});
  const float two = healthAfter({{2, KnightCell(1)}, {10, KnightCell(1)}});
  EXPECT_NEAR(one, 100.0f - 60.0f - 5.0f * 2.0f, 0.5f);  // power 1 against 5: 2 points per second
  EXPECT_FLOAT_EQ(one, two);
}

TEST(Monster, WinComesOnePointThreeSecondsAfterTheKillingBlowWithTheChest) {
  UnitsWorld u(GateSpec({{2, KnightCell(5)}}));
  u.Launch();
  Monster* m = u.UnitOn<Monster>(6);
  ASSERT_NE(m, nullptr);
  engine::Ref<Monster> ref(m);
  Hero* k = u.KnightOn(2);
  EXPECT_EQ(m->MonsterState, MONSTER_STATE::ATTACK);
  const double death = RunUntilDead(u, m, 12.0f);
  ASSERT_GT(death, 9.9);  // power 5 against 5: 10 points per second
  EXPECT_EQ(m->MonsterState, MONSTER_STATE::DIE);
  EXPECT_TRUE(m->DethParticle->IsPlaying());
  EXPECT_EQ(m->IndicatorObject(), nullptr);
  EXPECT_EQ(u.gameState(), GAME_STATE::START);
  u.Run(1.2f);
  EXPECT_EQ(u.gameState(), GAME_STATE::START);
  EXPECT_TRUE(u.Pickups(CHEST).empty());
  u.Run(0.15f);
  EXPECT_EQ(u.gameState(), GAME_STATE::WIN);
  ASSERT_EQ(u.Pickups(CHEST).size(), 1u);
  u.Run(0.6f);  // the chest is filled shortly after it appears
  EXPECT_EQ(u.Pickups(CHEST)[0]->TotalCoins, 100);
  EXPECT_EQ(u.Pickups(CHEST)[0]->TotalGems, 10);
  // The gate cell keeps its record; the monster goes 3 s after the death and releases its knight
  // (which the chest has set cheering meanwhile).
  EXPECT_EQ(u.record(6).GridItem, CELL_ITEM::GATE);
  ASSERT_TRUE(ref);
  EXPECT_TRUE(k->gate);
  u.Run(1.1f);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(k->gate);
  EXPECT_EQ(k->HeroState(), HERO_STATE::IDLE);
}

TEST(Monster, KnightsLeavingAndComingBackDuringTheDeathDoNotRepeatIt) {
  UnitsWorld u(GateSpec({{2, KnightCell(5)}}));
  u.Launch();
  Monster* m = u.UnitOn<Monster>(6);
  engine::Animator* dragon = m->MonsterAnimator;
  ASSERT_GT(RunUntilDead(u, m, 12.0f), 0);
  // The knight leaves (the list empties) and comes back twice while the dragon is dying.
  for (int round = 0; round < 2; ++round) {
    u.Drag(2, u.CellPos(2) + glm::vec3(0, 0, 0.3f));
    ASSERT_TRUE(u.KnightOn(2)->gate);
    EXPECT_EQ(m->MonsterState, MONSTER_STATE::DIE);
    u.Run(0.3f);
  }
  // read the dragon's animator while it still stands: its object goes 3 s after the death
  engine::Ref<engine::Animator> alive(dragon);
  u.Run(1.5f);
  ASSERT_TRUE(alive);
  EXPECT_EQ(dragon->TriggerCount("die"), 1);
  EXPECT_EQ(dragon->TriggerCount("idle"), 0);
  u.Run(1.5f);
  EXPECT_EQ(u.gameState(), GAME_STATE::WIN);
  EXPECT_EQ(u.Pickups(CHEST).size(), 1u);
}
