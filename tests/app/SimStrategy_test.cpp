// The bots' shared moves on a hand-made board: which knight a merge keeps in place, where a free
// knight is sent, and the chores before anything else.
#include <gtest/gtest.h>

#include "app/SimStrategy.h"
#include "board/LevelFile.h"

namespace {

// A 3 x 3 board: row 0 is cells 0-2, row 1 cells 3-5, row 2 cells 6-8; neighbours up, right, down, left.
LevelFile Grid() {
  LevelFile level;
  for (int i = 0; i < 9; ++i) {
    LevelCell c;
    c.index = i;
    const int r = i / 3, col = i % 3;
    c.position = {float(col), 0.0f, float(r)};
    for (auto [dr, dc] : {std::pair{1, 0}, {0, 1}, {-1, 0}, {0, -1}})
      if (r + dr >= 0 && r + dr < 3 && col + dc >= 0 && col + dc < 3) c.neighbours.push_back((r + dr) * 3 + col + dc);
    level.cells.push_back(c);
  }
  return level;
}

SimView::Target Target(TargetKind kind, int cell, int reward = 0) {
  SimView::Target t;
  t.kind = kind;
  t.cell = cell;
  t.cells = {cell};
  t.reward = reward;
  return t;
}

SimView::Knight Knight(int cell, int power, int workingOn = -1) {
  SimView::Knight k;
  k.cell = cell;
  k.power = power;
  k.ready = true;
  k.working = workingOn >= 0;
  k.targetCell = workingOn;
  return k;
}

double ByReward(const SimView&, const SimView::Target& t) { return t.reward; }

class BotMoves : public ::testing::Test {
 protected:
  LevelFile level = Grid();
  SimView View() {
    SimView v;
    v.level = &level;
    v.playing = true;
    return v;
  }
};

// The dragged knight lands on the other's cell: the one at work on the better target stays.
TEST_F(BotMoves, AMergeKeepsTheBetterPlacedKnightWhereItIs) {
  struct Case {
    const char* what;
    std::vector<SimView::Knight> knights;
    int from, to;
  } cases[] = {
      {"idle onto working", {Knight(0, 1), Knight(6, 1, 7)}, 0, 6},
      {"working onto idle is never chosen", {Knight(6, 1, 7), Knight(0, 1)}, 0, 6},
      {"lesser job onto better", {Knight(2, 2, 5), Knight(6, 2, 7)}, 2, 6},
  };
  for (const auto& c : cases) {
    SimView v = View();
    v.targets = {Target(TargetKind::Egg, 7, 100), Target(TargetKind::Egg, 5, 50)};
    v.knights = c.knights;
    const auto a = bot::Merge(v, ByReward);
    ASSERT_TRUE(a) << c.what;
    EXPECT_EQ(a->kind, SimAction::Kind::Drag) << c.what;
    EXPECT_EQ(a->from, c.from) << c.what;
    EXPECT_EQ(a->to, c.to) << c.what;
  }
  SimView v = View();
  v.knights = {Knight(0, 1), Knight(1, 2)};
  EXPECT_FALSE(bot::Merge(v, ByReward)) << "powers differ";
  v.knights[1].power = 1;
  v.knights[1].ready = false;
  EXPECT_FALSE(bot::Merge(v, ByReward)) << "one is still walking in";
}

// A free knight goes next to the richest target nobody works on, leaning the drop toward it; a
// target already worked is left alone (only one knight at a time damages it).
TEST_F(BotMoves, AFreeKnightGoesNextToTheRichestUncoveredTarget) {
  SimView v = View();
  v.targets = {Target(TargetKind::Egg, 4, 150), Target(TargetKind::Egg, 8, 50)};
  v.knights = {Knight(0, 1)};
  v.freeCells = {1, 2, 3, 5, 6, 7};
  auto a = bot::Place(v, ByReward);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->kind, SimAction::Kind::Drag);
  EXPECT_EQ(a->from, 0);
  EXPECT_EQ(a->toward, 4);
  const auto& nb = level.cells[4].neighbours;
  EXPECT_NE(std::find(nb.begin(), nb.end(), a->to), nb.end()) << a->to;

  v.knights.push_back(Knight(7, 1, 4));  // someone works the rich egg already
  a = bot::Place(v, ByReward);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->toward, 8);
  EXPECT_TRUE(a->to == 5 || a->to == 7) << a->to;

  v.knights[0] = Knight(0, 1, 8);  // every target covered: nothing to do
  EXPECT_FALSE(bot::Place(v, ByReward));
}

// Piles and a finished mill cycle come before any purchase; a dialog left open is closed first.
TEST_F(BotMoves, ChoresComeFirst) {
  SimView v = View();
  EXPECT_FALSE(bot::Chores(v));
  SimView::Mill m;
  m.index = 1;
  m.unlocked = true;
  m.activated = true;
  m.collectReady = true;
  v.mills = {m};
  ASSERT_TRUE(bot::Chores(v));
  EXPECT_EQ(bot::Chores(v)->button, "Mill1/CoinsBTN");
  v.piles = {{"COINS", {1, 0, 2}, 50, 0}};
  EXPECT_EQ(bot::Chores(v)->kind, SimAction::Kind::Tap);
  v.piles.push_back({"CHEST", {0, 0, 7}, 100, 10});
  EXPECT_EQ(bot::Chores(v)->world, glm::vec3(0, 0, 7)) << "the chest before the piles";
  v.dialog = "automate";
  v.gems = 3;
  EXPECT_EQ(bot::Chores(v)->button, "CloseBTN") << "too few gems to confirm";
  v.gems = 5;
  EXPECT_EQ(bot::Chores(v)->button, "AutomateBTN");
}

}  // namespace
