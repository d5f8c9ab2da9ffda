// The egg: hatching, one working knight's damage per frame, death with its coin pile and the
// release of its knights two seconds later.
#include <gtest/gtest.h>

#include "engine/Particles.h"
#include "units/CircleProgress.h"
#include "UnitsFixture.h"

using namespace unitstest;

namespace {
// Board 4 x 3:   8  9 10 11
//                4  5  6  7
//                0  1  2  3
BoardSpec Board(std::map<int, CellSpec> cells) {
  BoardSpec s;
  s.cells = std::move(cells);
  return s;
}
}  // namespace

TEST(Enemy, AnEggWithoutKnightsNeverHatches) {
  UnitsWorld u(Board({{5, EggCell()}}));
  u.Launch();
  u.Run(3.0f);
  Enemy* egg = u.UnitOn<Enemy>(5);
  ASSERT_NE(egg, nullptr);
  EXPECT_EQ(egg->EnemyState(), ENEMY_STATE::EGG);
  EXPECT_TRUE(egg->Egg->activeSelf());
  EXPECT_FALSE(egg->Monster->activeSelf());
  EXPECT_FLOAT_EQ(egg->CurrentHelth, 100.0f);
  EXPECT_GE(egg->DefendPower, 1);  // drawn 1..3 and written into the record
  EXPECT_LE(egg->DefendPower, 3);
  EXPECT_EQ(u.record(5).EnemyPower, egg->DefendPower);
}

TEST(Enemy, PowerOneAgainstDefendThreeDiesAfterAboutThirtySeconds) {
  UnitsWorld u(Board({{1, KnightCell(1)}, {5, EggCell(3)}}));
  u.Launch();
  Enemy* egg = u.UnitOn<Enemy>(5);
  Hero* k = u.KnightOn(1);
  ASSERT_TRUE(egg && k);
  EXPECT_EQ(k->HeroState(), HERO_STATE::WORKING);
  // Hatch: the egg hides, the burst plays, the monster shows 0.5 s later.
  EXPECT_EQ(egg->EnemyState(), ENEMY_STATE::MONSTER);
  EXPECT_FALSE(egg->Egg->activeSelf());
  EXPECT_TRUE(egg->ParicaleEgg->activeSelf());
  EXPECT_FALSE(egg->Monster->activeSelf());
  u.Run(0.6f);
  EXPECT_TRUE(egg->Monster->activeSelf());
  EXPECT_FALSE(egg->ParicaleEgg->activeSelf());
  EXPECT_EQ(egg->EnemyState(), ENEMY_STATE::ATTACK);

  u.Run(10.0f);  // 10/3 points per second
  EXPECT_NEAR(egg->CurrentHelth, 100.0f - 10.0f * 10.0f / 3.0f, 0.5f);
  EXPECT_NEAR(u.record(5).EnemyHelth, 100.0f - egg->CurrentHelth, 1e-3f);
  EXPECT_TRUE(egg->IndicatorObject()->GetComponent<CircleProgress>()->m_ProgressImage->enabled());

  u.Run(19.5f);
  EXPECT_FALSE(egg->Gone());
  u.Run(1.0f);
  ASSERT_TRUE(egg->Gone());
  EXPECT_EQ(egg->EnemyState(), ENEMY_STATE::DIE);
  // The cell is free at once and a coin pile worth the egg's reward lies there.
  EXPECT_EQ(u.record(5).GridType, CELL_GRID_TYPE::ACTIVE);
  EXPECT_EQ(u.record(5).GridItem, CELL_ITEM::NONE);
  auto piles = u.Pickups(COINS);
  ASSERT_EQ(piles.size(), 1u);
  EXPECT_EQ(piles[0]->TotalCoins, egg->AfterDieCoins);
  EXPECT_EQ(egg->AfterDieCoins, 50);
  EXPECT_EQ(egg->IndicatorObject(), nullptr);
  // The knight stays at it during the 2 s of the death, then is released.
  engine::Ref<Enemy> ref(egg);
  EXPECT_EQ(k->HeroState(), HERO_STATE::WORKING);
  u.Run(2.1f);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(k->enemy);
  EXPECT_NE(k->HeroState(), HERO_STATE::WORKING);
}

TEST(Enemy, MoreKnightsDoNoMoreDamageThanOne) {
  auto damageAfter = [](std::map<int, CellSpec> cells) {
    UnitsWorld u(Board(std::move(cells)));
    u.Launch();
    u.Run(5.0f);
    return u.UnitOn<Enemy>(5)->CurrentHelth;
  };
  const float one = damageAfter({{1, KnightCell(2)}, {5, EggCell(2)}});
  const float two = damageAfter({{1, KnightCell(2)}, {4, KnightCell(2)}, {5, EggCell(2)}});
  EXPECT_LT(one, 80.0f);
  EXPECT_FLOAT_EQ(one, two);
}

TEST(Enemy, AListedKnightThatStoppedWorkingIsDropped) {
  UnitsWorld u(Board({{1, KnightCell(1)}, {4, KnightCell(1)}, {5, EggCell(1)}}));
  u.Launch();
  u.Run(1.0f);
  Enemy* egg = u.UnitOn<Enemy>(5);
  ASSERT_EQ(egg->WorkerCount(), 2);
  u.KnightOn(4)->SetHeroState(HERO_STATE::CHEER);
  u.KnightOn(1)->SetHeroState(HERO_STATE::CHEER);
  const float before = egg->CurrentHelth;
  u.Frame();
  EXPECT_EQ(egg->WorkerCount(), 0);
  EXPECT_EQ(egg->EnemyState(), ENEMY_STATE::IDLE);
  EXPECT_FLOAT_EQ(egg->CurrentHelth, before);
}

TEST(Enemy, RestoredDamageShowsTheMonsterAndHealthAtZeroStillLives) {
  UnitsWorld u(Board({{5, EggCell(2, 40.0f)}}));
  u.Launch();
  Enemy* egg = u.UnitOn<Enemy>(5);
  EXPECT_EQ(egg->EnemyState(), ENEMY_STATE::IDLE);  // no hatch burst
  EXPECT_FALSE(egg->Egg->activeSelf());
  EXPECT_TRUE(egg->Monster->activeSelf());
  EXPECT_FALSE(egg->ParicaleEgg->activeSelf());
  EXPECT_FLOAT_EQ(egg->CurrentHelth, 60.0f);
  EXPECT_FLOAT_EQ(u.record(5).EnemyHelth, 40.0f);
  EXPECT_EQ(egg->DefendPower, 2);

  egg->SetHelth(60.0f);  // exactly 0
  EXPECT_FALSE(egg->Gone());
  egg->SetHelth(1.0f);  // below 0, but the check comes first
  EXPECT_FALSE(egg->Gone());
  egg->SetHelth(1.0f);
  EXPECT_TRUE(egg->Gone());
}

TEST(Enemy, LeavingAnUnhatchedEggKeepsItAnEgg) {
  UnitsWorld u(Board({{1, KnightCell(1)}, {5, EggCell(1)}}));
  u.Launch();
  Enemy* egg = u.UnitOn<Enemy>(5);
  Hero* k = u.KnightOn(1);
  egg->SetEnemyState(ENEMY_STATE::EGG);  // as if the knight had only just registered
  k->RemoveOtherStuf();
  EXPECT_EQ(egg->EnemyState(), ENEMY_STATE::EGG);
}
