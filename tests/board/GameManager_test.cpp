/*
 * Tests buying knights from the wallet to the saved board. A Shop plants the coins in the prefs,
 * Launch loads them, and PlaceObjectInAvilableCell either takes the price, doubles it and sends a
 * knight to a free cell, or leaves coins, price and knights as they were. The frames stepped
 * afterwards let the knights arrive, which is when their cells become OCCUPIED.
 */
#include "board/GameManager.h"

#include <gtest/gtest.h>

#include <limits>

#include "BoardFixture.h"
#include "board/GridHelper.h"
#include "economy/CollectionManager.h"
#include "units/Hero.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Reads the static instance, so a scene must have been launched first.
int Coins() { return CollectionManager::instance->Coins(); }

// A shop on `level` whose wallet holds `coins`.
struct Shop : BoardWorld {
  // The base class is built first, so prefs exists here; the coins are in place before Launch
  // brings up the wallet.
  Shop(int coins, LevelFile level = GridLevel(3, 2)) : BoardWorld(std::move(level)) { prefs->SetInt("m_Coins", coins); }
};

}  // namespace

// 1073741823 doubles to 2147483646, which still fits; one more would give 2147483648, one past the
// int32 limit, so the result stays at kMax.
TEST(GameManager, PricesDoubleAndNeverWrap) {
  const std::pair<int32_t, int32_t> cases[] = {
      {100, 200}, {1073741823, 2147483646}, {1073741824, kMax}, {kMax, kMax}, {0, 0}};
  for (auto [price, doubled] : cases) EXPECT_EQ(GameManager::DoublePrice(price), doubled) << price;
}

TEST(KnightPurchase, ThreeKnightsPay100200400AndWalkToTheFirstFreeCells) {
  Shop b(1000);
  b.Launch();
  b.Frames(2);
  GridHelper& g = b.grid();
  for (int i = 0; i < 3; ++i) g.PlaceObjectInAvilableCell();
  EXPECT_EQ(Coins(), 1000 - 100 - 200 - 400);
  EXPECT_EQ(b.manager().CurrentZereriCost, 800);
  EXPECT_EQ(b.KnightCount(), 3);
  for (int k = 0; k < 3; ++k) {  // reserved while walking: ACTIVE, PLAYER, still listed
    EXPECT_EQ(b.Stored(k)->GridType, CELL_GRID_TYPE::ACTIVE);
    EXPECT_EQ(b.Stored(k)->GridItem, CELL_ITEM::PLAYER);
  }
  // The 3 reserved cells are still among the 6 listed, so being on the list does not mean a cell
  // can be bought: the next purchase has to pass over those marked PLAYER.
  EXPECT_EQ(g.m_AvilabelCell.size(), 6u);

  b.Frames(4 * 60);  // about 4 s at 3 units per second
  EXPECT_EQ(g.m_AvilabelCell.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(b.cell(k).CellFile.GridType, CELL_GRID_TYPE::OCCUPIED);
    EXPECT_EQ(b.cell(k).CellFile.GridItem, CELL_ITEM::PLAYER);
    EXPECT_EQ(b.cell(k).CellFile.HeroPower, 1);
  }
  // Exact equality: an arriving knight must stand on the cell's position itself, not merely near
  // it.
  for (Hero* h : b.world.FindObjectsOfType<Hero>()) EXPECT_EQ(h->transform().position(), h->CurrentCell->Position);

  // the price stays bought: a reload and a restart keep it with the knights
  EXPECT_EQ(b.prefs->GetInt(GameManager::kKnightCostKey, 0), 800);
  b.world.ReloadScene();
  b.Frames(2);
  EXPECT_EQ(b.manager().CurrentZereriCost, 800);
  EXPECT_EQ(b.KnightCount(), 3);
  // Quit and Launch on the same object keep its prefs, which makes this a restart with the saved
  // data.
  b.Quit();
  b.Launch();
  b.Frames(2);
  EXPECT_EQ(b.manager().CurrentZereriCost, 800);
  EXPECT_EQ(b.KnightCount(), 3);
}

TEST(KnightPurchase, RefusedPurchasesChangeNothing) {
  {  // exactly the price passes and leaves 0
    Shop b(100);
    b.Launch();
    b.Frames(2);
    b.grid().PlaceObjectInAvilableCell();
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(b.KnightCount(), 1);
  }
  {  // one coin short
    Shop b(99);
    b.Launch();
    b.Frames(2);
    b.grid().PlaceObjectInAvilableCell();
    EXPECT_EQ(Coins(), 99);
    EXPECT_EQ(b.KnightCount(), 0);
    EXPECT_EQ(b.manager().CurrentZereriCost, 100);
  }
  {  // the knight limit counts knights still walking in
    LevelFile level = GridLevel(3, 2);
    level.maxKnights = 2;
    Shop b(10000, level);
    b.Launch();
    b.Frames(2);
    // The first two cost 100 + 200 = 300; the third is refused although 9700 coins remain.
    for (int i = 0; i < 3; ++i) b.grid().PlaceObjectInAvilableCell();
    EXPECT_EQ(b.KnightCount(), 2);
    EXPECT_EQ(Coins(), 10000 - 300);
  }
  {  // a full board
    LevelFile level = GridLevel(2, 1);
    // This knight comes from the level, so the count is 1 before any purchase; the INACTIVE cell
    // beside it cannot take another.
    SetCell(level, 0, CELL_GRID_TYPE::OCCUPIED, CELL_ITEM::PLAYER, 1);
    SetCell(level, 1, CELL_GRID_TYPE::INACTIVE, CELL_ITEM::NONE);
    Shop b(500, level);
    b.Launch();
    b.Frames(2);
    b.grid().PlaceObjectInAvilableCell();
    EXPECT_EQ(Coins(), 500);
    EXPECT_EQ(b.KnightCount(), 1);
  }
}

// Twice 1500000000 is 3000000000, beyond int32, so the next price becomes kMax while the wallet
// keeps 647483647.
TEST(KnightPurchase, PriceAboveHalfTheLimitSaturates) {
  LevelFile level = GridLevel(3, 1);
  level.knightCost = 1500000000;
  Shop b(kMax, level);
  b.Launch();
  b.Frames(2);
  b.grid().PlaceObjectInAvilableCell();
  EXPECT_EQ(Coins(), kMax - 1500000000);
  EXPECT_EQ(b.manager().CurrentZereriCost, kMax);
}
