// The crystal: whole points per second and knight, every working knight adds up, gems when mined out.
#include <gtest/gtest.h>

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

TEST(Crystal, DamagePerSecondIsTheTruncatedQuotient) {
  struct Case {
    int power, defend;
    float perSecond;
  };
  const Case cases[] = {{1, 1, 3}, {1, 2, 1}, {1, 3, 1}, {2, 3, 2}, {1, 4, 0}, {3, 2, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "power " << c.power << " defend " << c.defend);
    UnitsWorld u(Board({{1, KnightCell(c.power)}, {5, CrystalCell(c.defend)}}));
    u.Launch();
    Crystal* crystal = u.UnitOn<Crystal>(5);
    ASSERT_NE(crystal, nullptr);
    const float start = crystal->CurrentHelth;
    u.Run(4.0f);
    EXPECT_NEAR(start - crystal->CurrentHelth, 4.0f * c.perSecond, 0.1f);
  }
}

// A stored power near the 32-bit limit: power × 3 no longer fits 32 bits, and must not wrap into
// a negative rate that heals the crystal.
TEST(Crystal, APowerNearTheLimitMinesItOutInsteadOfHealingIt) {
  UnitsWorld u(Board({{1, KnightCell(1'000'000'000)}, {5, CrystalCell(1)}}));
  u.Launch();
  Crystal* crystal = u.UnitOn<Crystal>(5);
  ASSERT_NE(crystal, nullptr);
  engine::Ref<Crystal> ref(crystal);
  const float start = crystal->CurrentHelth;
  u.Run(0.5f);
  if (ref) {
    EXPECT_LT(ref->CurrentHelth, start);
  }
}

TEST(Crystal, ThreeKnightsAddUpAndAMinedOutCrystalFreesItsCell) {
  // Three knights of power 1 on defend power 1: 9 points per second, mined out after about 11.1 s.
  UnitsWorld u(Board({{1, KnightCell(1)}, {4, KnightCell(1)}, {6, KnightCell(1)}, {5, CrystalCell(1)}}));
  u.Launch();
  Crystal* crystal = u.UnitOn<Crystal>(5);
  ASSERT_EQ(crystal->WorkerCount(), 3);
  engine::Ref<Crystal> ref(crystal);
  u.Run(10.9f);
  ASSERT_TRUE(ref);
  EXPECT_FALSE(crystal->MinedOut());
  u.Run(0.5f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(u.record(5).GridType, CELL_GRID_TYPE::ACTIVE);
  EXPECT_EQ(u.record(5).GridItem, CELL_ITEM::NONE);
  auto gems = u.Pickups(GEMS);
  ASSERT_EQ(gems.size(), 1u);
  EXPECT_GE(gems[0]->TotalGems, 3);
  EXPECT_LE(gems[0]->TotalGems, 4);
  for (int k : {1, 4, 6}) {
    EXPECT_FALSE(u.KnightOn(k)->crystal);
    EXPECT_EQ(u.KnightOn(k)->HeroState(), HERO_STATE::IDLE);
  }
}
