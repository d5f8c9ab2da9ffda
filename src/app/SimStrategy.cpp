/*
 * Answers questions about a board snapshot, builds a strategy from its name, and supplies the
 * moves that strategies can combine into a decision. Each move reads the const SimView and returns
 * one gesture or nothing, so a strategy can try them in its own order of priority and take the
 * first that answers. Merge and Place rank targets through a function given by the caller, and
 * both weigh a knight's present job with JobValue. No mutable state lasts between calls: a move
 * that takes two gestures is carried on from what the next snapshot shows.
 */
#include "app/SimStrategy.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "app/strategies/Strategies.h"
#include "board/LevelFile.h"

const char* TargetKindName(TargetKind k) {
  switch (k) {
    case TargetKind::Egg: return "egg";
    case TargetKind::Crystal: return "crystal";
    case TargetKind::Gate: return "gate";
    case TargetKind::Mill: return "mill";
  }
  return "?";
}

// ---- the view's helpers ----

const std::vector<int>& SimView::Neighbours(int cell) const {
  // Static, because the function returns a reference that has to outlive the call when the level
  // is null or the cell is out of range.
  static const std::vector<int> none;
  if (!level || cell < 0 || cell >= static_cast<int>(level->cells.size())) return none;
  return level->cells[static_cast<size_t>(cell)].neighbours;
}

glm::vec3 SimView::CellPosition(int cell) const {
  if (!level || cell < 0 || cell >= static_cast<int>(level->cells.size())) return glm::vec3(0.0f);
  return level->cells[static_cast<size_t>(cell)].position;
}

const SimView::Knight* SimView::KnightOn(int cell) const {
  for (const auto& k : knights)
    if (k.cell == cell) return &k;
  return nullptr;
}

// The binary search depends on freeCells being ascending; an unsorted list would give wrong
// answers without any error.
bool SimView::IsFree(int cell) const { return std::binary_search(freeCells.begin(), freeCells.end(), cell); }

std::vector<int> SimView::FreeCellsNextTo(const Target& t) const {
  std::vector<int> out;
  // One free cell can touch several cells of the same target, so a cell already listed is skipped.
  for (int c : t.cells)
    for (int n : Neighbours(c))
      if (IsFree(n) && std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
  const glm::vec3 centre = CellPosition(t.cell);
  // Distance is taken from the target's own cell, not from the covered cell that is touched. Equal
  // distances keep the order of discovery, so the same snapshot gives the same list.
  std::stable_sort(out.begin(), out.end(), [&](int a, int b) {
    return glm::length(CellPosition(a) - centre) < glm::length(CellPosition(b) - centre);
  });
  return out;
}

// ---- the list of strategies ----

std::unique_ptr<Strategy> MakeStrategy(const std::string& name) {
  if (name == "idle") return MakeIdleStrategy();
  if (name == "greedy") return MakeGreedyStrategy();
  if (name == "merge-first") return MakeMergeFirstStrategy();
  if (name == "mills-first") return MakeMillsFirstStrategy();
  if (name == "upgrades-first") return MakeUpgradesFirstStrategy();
  return nullptr;
}

const std::vector<std::string>& StrategyNames() {
  static const std::vector<std::string> names{"idle", "greedy", "merge-first", "mills-first", "upgrades-first"};
  return names;
}

// ---- shared moves ----

namespace bot {

const SimView::Target* TargetAt(const SimView& v, int cell) {
  for (const auto& t : v.targets)
    if (t.cell == cell) return &t;
  return nullptr;
}

double SecondsToBeat(const SimView::Target& t, int power) {
  // The small addition keeps the result above zero even for a target with no health left, so that
  // a caller can divide by it.
  const double left = std::max(0.0, double(t.health)) + 1e-3;
  const double p = std::max(power, 1), d = std::max(t.defend, 1);
  double rate = 0;
  switch (t.kind) {
    case TargetKind::Egg:
    case TargetKind::Gate: rate = 10.0 * p / d; break;
    case TargetKind::Mill: rate = 2.0 * p / d; break;
    // With power 1 against defend 5 this is floor(0.6) = 0, and the knight would take forever;
    // with power 2 it is floor(1.2) = 1 point a second.
    case TargetKind::Crystal: rate = std::floor(3.0 * p / d); break;  // whole points per second
  }
  return rate > 0 ? left / rate : std::numeric_limits<double>::infinity();
}

std::optional<SimAction> Chores(const SimView& v) {
  if (v.dialog == "settings") return SimAction::Click("CloseBTN");
  // The second click of Automate lands here. The limit is the same 5 gems that Automate asks for;
  // with fewer, the dialog is closed so that it does not stay open.
  if (v.dialog == "automate") return SimAction::Click(v.gems > 4 ? "AutomateBTN" : "CloseBTN");
  // The chest has a pass of its own, so it is tapped before piles that stand earlier in the list.
  for (const auto& p : v.piles)
    if (p.kind == "CHEST") return SimAction::Tap(p.position);
  for (const auto& p : v.piles) return SimAction::Tap(p.position);
  for (const auto& m : v.mills) {
    if (!m.unlocked) continue;
    if (!m.activated) return SimAction::Click("Mill" + std::to_string(m.index) + "/ActivateBTN");
    if (m.collectReady) return SimAction::Click("Mill" + std::to_string(m.index) + "/CoinsBTN");
  }
  return std::nullopt;
}

namespace {
// A knight without a job, or whose target is no longer listed, gets a value far below ordinary
// ones, so it is the first to be moved and the last to be kept in place.
double JobValue(const SimView& v, const SimView::Knight& k, double (*value)(const SimView&, const SimView::Target&)) {
  if (!k.working) return -1e18;
  const SimView::Target* t = TargetAt(v, k.targetCell);
  return t ? value(v, *t) : -1e18;
}

// How many knights a target can use: only the last one listed works an egg, the gate or a mill;
// every knight adds to a crystal.
int Seats(const SimView::Target& t) { return t.kind == TargetKind::Crystal ? 2 : 1; }

int WorkersOn(const SimView& v, const SimView::Target& t) {
  int n = 0;
  for (const auto& k : v.knights) n += (k.working && k.targetCell == t.cell) ? 1 : 0;
  return n;
}

bool Adjacent(const SimView& v, int cell, const SimView::Target& t) {
  for (int c : t.cells) {
    const auto& nb = v.Neighbours(cell);
    if (std::find(nb.begin(), nb.end(), c) != nb.end()) return true;
  }
  return false;
}

// The target cell a knight dropped on `cell` should lean toward.
int NearestCellOf(const SimView& v, int cell, const SimView::Target& t) {
  // Stays the answer when `cell` touches none of the target's cells.
  int best = t.cell;
  double bestD = 1e18;
  for (int c : t.cells) {
    const auto& nb = v.Neighbours(cell);
    if (std::find(nb.begin(), nb.end(), c) == nb.end()) continue;
    const double d = glm::length(v.CellPosition(c) - v.CellPosition(cell));
    if (d < bestD) {
      bestD = d;
      best = c;
    }
  }
  return best;
}

// A drop cell that touches no other target is the surest; ties go to the nearest.
int BestDropCell(const SimView& v, const SimView::Target& t, const std::vector<int>& cells) {
  for (int c : cells) {
    bool alone = true;
    // Targets are told apart by address, so `t` must be an element of v.targets; a copy would
    // count as another target and no cell would come out alone.
    for (const auto& o : v.targets)
      if (&o != &t && Adjacent(v, c, o)) alone = false;
    if (alone) return c;
  }
  // `cells` must not be empty, which Place checks before calling.
  return cells.front();
}
}  // namespace

std::optional<SimAction> Merge(const SimView& v, double (*value)(const SimView&, const SimView::Target&)) {
  for (size_t i = 0; i < v.knights.size(); ++i) {
    const auto& a = v.knights[i];
    if (!a.ready) continue;
    for (size_t j = i + 1; j < v.knights.size(); ++j) {
      const auto& b = v.knights[j];
      if (!b.ready || b.power != a.power) continue;
      // the dragged knight lands on the other's cell: keep the better placed one's cell
      const bool aBetter = JobValue(v, a, value) >= JobValue(v, b, value);
      return aBetter ? SimAction::Drag(b.cell, a.cell) : SimAction::Drag(a.cell, b.cell);
    }
  }
  return std::nullopt;
}

std::optional<SimAction> Place(const SimView& v, double (*value)(const SimView&, const SimView::Target&),
                               bool strongestFirst) {
  if (!v.playing) return std::nullopt;
  std::vector<const SimView::Target*> ranked;
  for (const auto& t : v.targets)
    if (value(v, t) >= 0) ranked.push_back(&t);
  std::stable_sort(ranked.begin(), ranked.end(),
                   [&](const auto* a, const auto* b) { return value(v, *a) > value(v, *b); });
  std::vector<const SimView::Knight*> movers;
  for (const auto& k : v.knights)
    if (k.ready) movers.push_back(&k);
  // With strongestFirst, power decides and the job only breaks ties; without it, power plays no
  // part.
  std::stable_sort(movers.begin(), movers.end(), [&](const auto* a, const auto* b) {
    if (strongestFirst && a->power != b->power) return a->power > b->power;
    return JobValue(v, *a, value) < JobValue(v, *b, value);  // idle ones first
  });
  for (const SimView::Target* t : ranked) {
    // A crystal with one worker still takes a second, while an egg with one worker is passed over.
    if (WorkersOn(v, *t) >= Seats(*t)) continue;
    const double worth = value(v, *t);
    for (const SimView::Knight* k : movers) {
      // move only a knight whose job is worth less; a working one only for the strongest-first rule
      if (k->working && !(strongestFirst && JobValue(v, *k, value) < worth)) continue;
      if (k->working && k->targetCell == t->cell) continue;
      // The knight already stands beside the target, so it is dropped on its own cell and only
      // leaned toward the target.
      if (Adjacent(v, k->cell, *t)) return SimAction::Drag(k->cell, k->cell, NearestCellOf(v, k->cell, *t));
      const std::vector<int> cells = v.FreeCellsNextTo(*t);
      if (cells.empty()) break;
      const int drop = BestDropCell(v, *t, cells);
      return SimAction::Drag(k->cell, drop, NearestCellOf(v, drop, *t));
    }
    if (!strongestFirst) continue;
  }
  return std::nullopt;
}

std::optional<SimAction> Automate(const SimView& v) {
  if (v.gems < 5) return std::nullopt;
  for (const auto& m : v.mills)
    if (m.unlocked && m.activated && !m.automated)
      return SimAction::Click("Mill" + std::to_string(m.index) + "/AutomationBTN");
  return std::nullopt;
}

std::optional<SimAction> UpgradeHome(const SimView& v) {
  if (v.canUpgradeHome) return SimAction::Click("HomeUpgradeBTN");
  return std::nullopt;
}

std::optional<SimAction> UpgradeMill(const SimView& v) {
  const SimView::Mill* best = nullptr;
  // The strict comparison keeps the first of several mills with the same cost.
  for (const auto& m : v.mills)
    if (m.unlocked && m.canUpgrade && (!best || m.upgradeCost < best->upgradeCost)) best = &m;
  if (best) return SimAction::Click("Mill" + std::to_string(best->index) + "/UpdateCoinBTN");
  return std::nullopt;
}

}  // namespace bot
