// The knight's press / drag / release: the four outcomes, outlines, swap run and job hand-over,
// merge growth, the occupant rule, and a held knight surviving pause and quit.
#include <gtest/gtest.h>

#include "engine/Animator.h"
#include "engine/Prefs.h"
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

// The number of the model shown (1-based); 0 when none is, or more than one stands under the knight.
int ActiveVisual(Hero* h) {
  int shown = 0, models = 0;
  engine::Transform& t = h->transform();
  for (int i = 0; i < t.childCount(); ++i) {
    engine::GameObject& g = t.child(i)->gameObject();
    if (g.destroyed() || g.name().rfind("Visual_", 0) != 0) continue;
    ++models;
    if (g.activeSelf()) shown = std::stoi(g.name().substr(7));
  }
  return models == 1 ? shown : 0;
}

}  // namespace

TEST(HeroDrop, BackOnOwnCellSnapsAndWorksTheNearestNeighbourTarget) {
  UnitsWorld u(Board({{5, KnightCell(1)}, {6, EggCell(3)}, {4, CrystalCell(1)}}));
  u.Launch();
  Hero* k = u.KnightOn(5);
  ASSERT_NE(k, nullptr);
  // Dropped on its own cell, slightly toward the egg: the egg cell is the nearest occupied neighbour.
  u.Press(u.CellPos(5));
  EXPECT_TRUE(k->IsHeld());
  EXPECT_EQ(u.record(5).GridType, CELL_GRID_TYPE::ACTIVE);  // free while held
  u.DragTo(u.CellPos(5) + glm::vec3(0.3f, 0, 0));
  u.Release(u.CellPos(5) + glm::vec3(0.3f, 0, 0));
  EXPECT_FALSE(k->IsHeld());
  EXPECT_EQ(k->CurrentCell, u.cell(5));
  EXPECT_NEAR(glm::distance(k->transform().position(), u.CellPos(5)), 0.0f, 1e-4f);
  EXPECT_EQ(u.record(5).GridType, CELL_GRID_TYPE::OCCUPIED);
  EXPECT_EQ(u.record(5).GridItem, CELL_ITEM::PLAYER);
  EXPECT_EQ(k->HeroState(), HERO_STATE::WORKING);
  EXPECT_TRUE(k->enemy);
  EXPECT_FALSE(k->crystal);
  EXPECT_EQ(k->AttackCell, u.cell(6));
}

TEST(HeroDrop, EqualPowerMergesIntoTheOtherCell) {
  UnitsWorld u(Board({{4, KnightCell(2)}, {6, KnightCell(2)}, {7, KnightCell(3)}}));
  u.Launch();
  Hero* dragged = u.KnightOn(4);
  Hero* target = u.KnightOn(6);
  Hero* bystander = u.KnightOn(7);
  ASSERT_TRUE(dragged && target && bystander);
  engine::Ref<Hero> absorbed(target);

  u.Press(u.CellPos(4));
  EXPECT_TRUE(target->OutLine->activeSelf());      // equal power lights up
  EXPECT_FALSE(bystander->OutLine->activeSelf());  // other powers do not
  EXPECT_FALSE(dragged->OutLine->activeSelf());
  u.DragTo(u.CellPos(6));
  u.Release(u.CellPos(6));
  EXPECT_FALSE(absorbed);

  u.Run(1.2f);
  ASSERT_EQ(u.Knights().size(), 2u);
  Hero* merged = u.KnightOn(6);
  ASSERT_EQ(merged, dragged);
  EXPECT_EQ(merged->HeroPower, 3);
  EXPECT_EQ(merged->gameObject().name(), "Player_3");
  EXPECT_EQ(ActiveVisual(merged), 3);
  EXPECT_NEAR(merged->transform().localScale().x, 1.1f, 1e-3f);
  EXPECT_EQ(u.record(6).HeroPower, 3);
  EXPECT_EQ(u.record(4).GridType, CELL_GRID_TYPE::ACTIVE);
  EXPECT_EQ(u.record(4).GridItem, CELL_ITEM::NONE);
  EXPECT_FALSE(bystander->OutLine->activeSelf());
}

TEST(HeroDrop, MergeGrowthStopsAt1Point3AndHighPowersShowTheLastVariant) {
  UnitsWorld u(Board({{4, KnightCell(kHeroVisualCount)}, {6, KnightCell(kHeroVisualCount)}}));
  u.Launch();
  Hero* dragged = u.KnightOn(4);
  dragged->transform().setLocalScale(glm::vec3(1.3f));
  u.Drag(4, 6);
  u.Run(1.2f);
  EXPECT_EQ(dragged->HeroPower, kHeroVisualCount + 1);
  EXPECT_EQ(ActiveVisual(dragged), kHeroVisualCount);
  EXPECT_FLOAT_EQ(dragged->transform().localScale().x, 1.3f);
}

TEST(HeroDrop, DifferentPowerSwapsWithARunAtTenUnitsPerSecond) {
  // 0 and 3 are three units apart: the pushed knight needs 0.3 s.
  UnitsWorld u(Board({{0, KnightCell(2)}, {3, KnightCell(3)}}));
  u.Launch();
  Hero* dragged = u.KnightOn(0);
  Hero* other = u.KnightOn(3);
  u.Drag(0, 3);
  EXPECT_EQ(dragged->CurrentCell, u.cell(3));
  EXPECT_NEAR(glm::distance(dragged->transform().position(), u.CellPos(3)), 0.0f, 1e-4f);
  EXPECT_EQ(other->CurrentCell, u.cell(0));
  EXPECT_TRUE(other->IsRunning());
  EXPECT_FALSE(other->m_Collider->enabled());  // cannot be picked up while it runs
  EXPECT_EQ(u.record(0).HeroPower, 3);
  EXPECT_EQ(u.record(3).HeroPower, 2);
  EXPECT_EQ(u.record(0).GridItem, CELL_ITEM::PLAYER);
  EXPECT_EQ(u.record(3).GridItem, CELL_ITEM::PLAYER);

  u.Run(0.2f);
  EXPECT_TRUE(other->IsRunning());
  u.Run(0.15f);
  EXPECT_FALSE(other->IsRunning());
  EXPECT_NEAR(glm::distance(other->transform().position(), u.CellPos(0)), 0.0f, 1e-4f);
  EXPECT_TRUE(other->m_Collider->enabled());
  EXPECT_EQ(other->transform().parent(), u.grid()->transform().child(0));
}

TEST(HeroDrop, SwapHandsTheJobsOver) {
  // A works the egg at 4 from cell 0; B mines the crystal at 7 from cell 3. After the swap B
  // (arrived on 0) takes the egg and A (now on 3) the crystal.
  UnitsWorld u(Board({{0, KnightCell(1)}, {4, EggCell(3)}, {3, KnightCell(2)}, {7, CrystalCell(1)}}));
  u.Launch();
  Hero* a = u.KnightOn(0);
  Hero* b = u.KnightOn(3);
  ASSERT_TRUE(a->enemy);
  ASSERT_TRUE(b->crystal);
  u.Drag(0, 3);
  EXPECT_TRUE(a->crystal);
  EXPECT_EQ(a->HeroState(), HERO_STATE::WORKING);
  EXPECT_FALSE(b->enemy);
  u.Run(0.4f);
  EXPECT_FALSE(b->IsRunning());
  EXPECT_TRUE(b->enemy);
  EXPECT_EQ(b->HeroState(), HERO_STATE::WORKING);
}

TEST(HeroDrop, AKnightWalkingInIsNoDropPartnerAndItsReservedCellStaysItsOwn) {
  UnitsWorld u(Board({{4, KnightCell(1)}}));
  u.Launch();
  Hero* dragged = u.KnightOn(4);
  u.grid()->PlaceObjectInAvilableCell();  // reserves cell 0 and walks in from the spawn point
  Hero* walker = nullptr;
  for (Hero* h : u.Knights())
    if (h != dragged) walker = h;
  ASSERT_NE(walker, nullptr);
  ASSERT_EQ(walker->HeroState(), HERO_STATE::RUN);
  ASSERT_EQ(u.record(0).GridItem, CELL_ITEM::PLAYER);
  u.Drag(4, 0);
  EXPECT_EQ(dragged->CurrentCell, u.cell(1));  // the nearest cell that is really free
  EXPECT_EQ(walker->CurrentCell, u.cell(0));
  u.Run(1.5f);
  EXPECT_EQ(walker->HeroState(), HERO_STATE::IDLE);
  EXPECT_EQ(walker->CurrentCell, u.cell(0));
  EXPECT_EQ(walker->HeroPower, 1);
  EXPECT_EQ(u.record(0).GridType, CELL_GRID_TYPE::OCCUPIED);
  EXPECT_EQ(u.record(1).GridType, CELL_GRID_TYPE::OCCUPIED);
  EXPECT_EQ(u.record(1).GridItem, CELL_ITEM::PLAYER);
}

// A knight stands with one model, that of its power: a bought one shows the first while it walks in
// (whatever power the template gives it), its own from arrival on, and a merge swaps in the next.
TEST(HeroVisual, OneModelForThePowerShown) {
  UnitsWorld u(Board({{4, KnightCell(3)}, {5, KnightCell(3)}}));
  u.level.knightTemplatePower = 2;
  u.Launch();
  Hero* left = u.KnightOn(4);
  Hero* right = u.KnightOn(5);
  ASSERT_TRUE(left && right);
  EXPECT_EQ(ActiveVisual(left), 3);
  u.grid()->PlaceObjectInAvilableCell();
  Hero* walker = nullptr;
  for (Hero* h : u.Knights())
    if (h != left && h != right) walker = h;
  ASSERT_NE(walker, nullptr);
  u.Frame();
  ASSERT_EQ(walker->HeroState(), HERO_STATE::RUN);
  EXPECT_EQ(ActiveVisual(walker), 1);
  EXPECT_EQ(walker->animator()->GetInteger("State"), 2);
  u.Run(3.0f);
  ASSERT_FALSE(walker->IsRunning());
  EXPECT_EQ(walker->HeroPower, 3);
  EXPECT_EQ(ActiveVisual(walker), 3);
  u.Drag(5, 4);
  u.Run(1.2f);
  EXPECT_EQ(right->HeroPower, 4);
  EXPECT_EQ(ActiveVisual(right), 4);
}

TEST(HeroDrop, DropsOnTargetsBlockedCellsAndOpenGroundGoToTheNearestFreeCell) {
  struct Case {
    const char* what;
    glm::vec3 drop;
    int expectedCell;
  };
  // Knight on 0; egg on 5, crystal on 9, blocked cell on 6; the rest is free.
  const Case cases[] = {
      {"egg cell", {1.0f, 0, 1.0f}, 1},        // 1 and 4 are about as near; 1 is a little nearer the camera ray
      {"crystal cell", {0.9f, 0, 2.0f}, 8},    // 8 is nearer than 10
      {"blocked cell", {2.2f, 0, 1.0f}, 7},    // 7 is free, 2 and 10 are farther
      {"no ground under the pointer", {-9.0f, 0, -9.0f}, 0},  // dropped where it hangs: home
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UnitsWorld u(Board({{0, KnightCell(1)}, {5, EggCell(1)}, {9, CrystalCell(1)}, {6, BlockedCell()}}));
    u.Launch();
    Hero* k = u.KnightOn(0);
    u.Drag(0, c.drop);
    EXPECT_EQ(k->CurrentCell, u.cell(c.expectedCell));
    EXPECT_EQ(u.record(c.expectedCell).GridItem, CELL_ITEM::PLAYER);
    EXPECT_NEAR(glm::distance(k->transform().position(), u.CellPos(c.expectedCell)), 0.0f, 1e-4f);
    if (c.expectedCell != 0) {
      EXPECT_EQ(u.record(0).GridType, CELL_GRID_TYPE::ACTIVE);
      EXPECT_EQ(u.record(0).GridItem, CELL_ITEM::NONE);
    }
    EXPECT_EQ(u.record(5).GridItem, CELL_ITEM::ENEMY);
    EXPECT_EQ(u.record(9).GridItem, CELL_ITEM::CRYSTEL);
  }
}

TEST(HeroWork, NearestCandidateToTheLastReleasePointWins) {
  // Knight on 5, egg on 6 (x = 2), crystal on 4 (x = 0).
  {
    // Never released: the candidate nearest to the world origin, the crystal on 4.
    UnitsWorld u(Board({{5, KnightCell(1)}, {6, EggCell(1)}, {4, CrystalCell(1)}}));
    u.Launch();
    Hero* k = u.KnightOn(5);
    EXPECT_TRUE(k->crystal);
    EXPECT_FALSE(k->enemy);
  }
  {
    // Released on its own cell toward the egg, then picked up and released toward the crystal.
    UnitsWorld u(Board({{5, KnightCell(1)}, {6, EggCell(1)}, {4, CrystalCell(1)}}));
    u.Launch();
    Hero* k = u.KnightOn(5);
    u.Drag(5, u.CellPos(5) + glm::vec3(0.3f, 0, 0));
    EXPECT_TRUE(k->enemy);
    u.Drag(5, u.CellPos(5) + glm::vec3(-0.3f, 0, 0));
    EXPECT_TRUE(k->crystal);
    EXPECT_FALSE(k->enemy);
  }
}

TEST(HeroWork, AKnightNextToAMillWorksTheNearestMillAndFacesItsCell) {
  // Mill over cells 9 and 10 (z = 2); the knight on 5 stands below 9.
  BoardSpec layout = Board({{5, KnightCell(1)}, {9, MillCell()}, {10, MillCell()}});
  layout.gateCell = 1;
  layout.mills = {{{1.5f, 0, 2.0f}, {2.0f, 1.2f, 1.0f}}};
  UnitsWorld u(layout);
  u.Launch();
  u.Frames(3);
  Hero* k = u.KnightOn(5);
  Train* mill = u.world.FindObjectOfType<Train>();
  ASSERT_TRUE(k && mill);
  EXPECT_EQ(k->train.get(), mill);
  EXPECT_TRUE(mill->HasHero(k));
  EXPECT_EQ(k->HeroState(), HERO_STATE::WORKING);
  EXPECT_EQ(k->AttackCell, u.cell(9));
  EXPECT_NEAR(k->transform().forward().z, 1.0f, 1e-4f);  // toward cell 9
}

TEST(HeroWork, OccupiedCellWithoutItemKeepsTheKnightIdle) {
  UnitsWorld u(Board({{5, KnightCell(1)}, {6, BlockedCell()}}));
  u.Launch();
  u.Frames(5);
  Hero* k = u.KnightOn(5);
  EXPECT_EQ(k->HeroState(), HERO_STATE::IDLE);
  EXPECT_EQ(k->AttackCell, nullptr);
}

TEST(HeroWork, AnIdleKnightLooksAgainWhenANeighbouringCellChanges) {
  // Next to a blocked cell the knight finds nothing; the cell then takes an egg item (still no egg
  // there) and, a few frames later, its egg: the knight works it.
  UnitsWorld u(Board({{5, KnightCell(1)}, {6, BlockedCell()}, {0, KnightCell(1)}, {1, KnightCell(1)}}));
  u.Launch();
  u.Frames(3);
  Hero* k = u.KnightOn(5);
  ASSERT_TRUE(k);
  EXPECT_EQ(k->HeroState(), HERO_STATE::IDLE);
  u.cell(6)->SetItem(CELL_ITEM::ENEMY);
  u.Frames(3);
  EXPECT_EQ(k->HeroState(), HERO_STATE::IDLE);
  ASSERT_TRUE(u.grid()->PlaceItems(6, false));
  u.Frames(2);
  EXPECT_EQ(k->HeroState(), HERO_STATE::WORKING);
  EXPECT_EQ(k->enemy.get(), u.UnitOn<Enemy>(6));

  // The knight on 1 watches 2 while idle; merged away, it is not told of 2's next change.
  u.Drag(0, 1);
  u.Frames(2);
  ASSERT_EQ(u.Knights().size(), 2u);
  u.cell(2)->SetTag(CELL_GRID_TYPE::OCCUPIED);
  u.Frames(2);
  EXPECT_EQ(u.KnightOn(1)->HeroPower, 2);
  EXPECT_EQ(u.KnightOn(1)->HeroState(), HERO_STATE::IDLE);
}

TEST(HeroWork, NoSearchOutsideStartAndNoWorkOnANonNeighbour) {
  UnitsWorld u(Board({{5, KnightCell(1)}, {7, EggCell(1)}, {3, EggCell(1)}}));
  u.Launch();
  Hero* k = u.KnightOn(5);
  k->CheckForWorking(u.cell(7));  // two cells away
  EXPECT_EQ(k->HeroState(), HERO_STATE::IDLE);
  EXPECT_EQ(k->AttackCell, nullptr);

  UnitsWorld v(Board({{5, KnightCell(1)}, {6, EggCell(1)}}));
  v.Launch();
  Hero* h = v.KnightOn(5);
  h->RemoveOtherStuf();
  GameManager::instance->GameState = GAME_STATE::WIN;
  v.Frames(5);
  EXPECT_EQ(h->HeroState(), HERO_STATE::IDLE);
  EXPECT_FALSE(h->enemy);
}

// ---- the occupant the release sees ----

TEST(HeroOccupant, ADyingEggsObjectIsNotAKnight) {
  // The egg on 6 dies; during its 2 s death the knight dropped on 6 takes the freed cell, and a
  // second knight of equal power dropped there merges with it although the egg object is child 1.
  // (The working knight stands behind the egg as the camera sees it, so it hides no drop point.)
  BoardSpec layout = Board({{10, KnightCell(1)}, {6, EggCell(1, 99.9f)}, {4, KnightCell(1)}});
  layout.gateCell = 1;  // left free: no gate monster
  UnitsWorld u(layout);
  u.Launch();
  Enemy* egg = u.UnitOn<Enemy>(6);
  ASSERT_NE(egg, nullptr);
  u.Run(0.5f);
  ASSERT_TRUE(egg->Gone());
  ASSERT_EQ(u.record(6).GridType, CELL_GRID_TYPE::ACTIVE);
  engine::Transform* node = u.grid()->transform().child(6);
  ASSERT_EQ(&node->child(1)->gameObject(), &egg->gameObject());  // the egg still stands there

  EXPECT_EQ(Hero::OccupantOf(u.cell(6)), nullptr);
  Hero* first = u.KnightOn(4);
  u.Drag(4, 6);
  EXPECT_EQ(first->CurrentCell, u.cell(6));
  EXPECT_EQ(Hero::OccupantOf(u.cell(6)), first);

  Hero* second = u.KnightOn(10);
  engine::Ref<Hero> absorbed(first);
  u.Drag(10, 6);
  u.Frames(1);
  EXPECT_FALSE(absorbed);
  EXPECT_EQ(u.KnightOn(6), second);
  EXPECT_EQ(second->HeroPower, 2);
  EXPECT_EQ(u.record(10).GridItem, CELL_ITEM::NONE);
}

TEST(HeroOccupant, AKnightStillRunningAfterASwapIsNotTheOccupant) {
  // A (power 2) swaps with B (power 3, on 3) from 0; B runs to 0 while its node stays under 3.
  // C (power 2) dropped on 3 meets A there (a merge), not the running B.
  UnitsWorld u(Board({{0, KnightCell(2)}, {3, KnightCell(3)}, {7, KnightCell(2)}}));
  u.Launch();
  Hero* a = u.KnightOn(0);
  Hero* b = u.KnightOn(3);
  Hero* c = u.KnightOn(7);
  engine::Ref<Hero> aRef(a);
  u.Drag(0, 3);
  ASSERT_TRUE(b->IsRunning());
  ASSERT_EQ(&u.grid()->transform().child(3)->child(1)->gameObject(), &b->gameObject());
  EXPECT_EQ(Hero::OccupantOf(u.cell(3)), a);
  u.Drag(7, 3);
  u.Frames(1);
  EXPECT_FALSE(aRef);
  EXPECT_EQ(c->HeroPower, 3);
  EXPECT_EQ(c->CurrentCell, u.cell(3));
  EXPECT_EQ(b->HeroPower, 3);
  u.Run(0.4f);
  EXPECT_EQ(b->CurrentCell, u.cell(0));
  EXPECT_EQ(u.record(0).HeroPower, 3);
  EXPECT_EQ(u.record(3).HeroPower, 3);
}

// ---- a knight in the hand when the application goes away ----

TEST(HeroHeld, PauseAndQuitPutTheKnightBackOnItsCellAndSaveIt) {
  for (bool quit : {false, true}) {
    SCOPED_TRACE(quit ? "quit" : "pause");
    UnitsWorld u(Board({{5, KnightCell(4)}}));
    u.Launch();
    Hero* k = u.KnightOn(5);
    u.Press(u.CellPos(5));
    u.DragTo(u.CellPos(10) + glm::vec3(0.4f, 0, 0.4f));
    ASSERT_TRUE(k->IsHeld());
    ASSERT_EQ(u.record(5).GridType, CELL_GRID_TYPE::ACTIVE);
    if (quit) {
      u.world.Quit();
    } else {
      u.world.Pause(true);
      EXPECT_FALSE(k->IsHeld());
      EXPECT_EQ(k->CurrentCell, u.cell(5));
      EXPECT_NEAR(glm::distance(k->transform().position(), u.CellPos(5)), 0.0f, 1e-4f);
      EXPECT_FALSE(u.grid()->hero);
    }
    auto stored = ParseCellData(u.world.prefs().GetString(Cell::KeyFor(5)));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->GridType, CELL_GRID_TYPE::OCCUPIED);
    EXPECT_EQ(stored->GridItem, CELL_ITEM::PLAYER);
    EXPECT_EQ(stored->HeroPower, 4);
    if (quit) {
      // The next start brings it back.
      u.world.Launch(1);
      u.Frames(2);
      Hero* back = u.KnightOn(5);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->HeroPower, 4);
    } else {
      // A late release after resuming changes nothing.
      u.world.Pause(false);
      u.Release(u.CellPos(10));
      EXPECT_EQ(k->CurrentCell, u.cell(5));
    }
  }
}

// A knight bought while another is held never gets the held knight's cell: that one may still be
// dropped back. After a restart both knights are there with their powers.
TEST(HeroHeld, APurchaseWhileAKnightIsHeldTakesAnotherCell) {
  UnitsWorld u(Board({{0, KnightCell(4)}}));
  u.Launch();
  Hero* held = u.KnightOn(0);
  u.Press(u.CellPos(0));
  u.DragTo(u.CellPos(4) + glm::vec3(0.3f, 0, 0.3f));
  ASSERT_TRUE(held->IsHeld());
  u.grid()->PlaceObjectInAvilableCell();
  ASSERT_EQ(u.Knights().size(), 2u);
  EXPECT_EQ(u.record(0).GridItem, CELL_ITEM::NONE);    // not reserved for the bought one
  EXPECT_EQ(u.record(1).GridItem, CELL_ITEM::PLAYER);  // the next free cell is
  u.Release(u.CellPos(0));
  u.Run(6.0f);
  for (bool restarted : {false, true}) {
    SCOPED_TRACE(restarted ? "after a restart" : "before");
    if (restarted) {
      u.world.Quit();
      u.world.Launch(1);
      u.Frames(2);
    }
    ASSERT_NE(u.KnightOn(0), nullptr);
    ASSERT_NE(u.KnightOn(1), nullptr);
    EXPECT_EQ(u.KnightOn(0)->HeroPower, 4);
    EXPECT_EQ(u.KnightOn(1)->HeroPower, 1);
    EXPECT_EQ(u.Knights().size(), 2u);
  }
}
