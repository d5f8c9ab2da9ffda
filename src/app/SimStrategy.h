#pragma once
// What a balance bot sees and what it may do. A strategy is one class with one decision: given
// the board as a player sees it, the next gesture (or none, to let time pass). To add one, write a
// class in src/app/strategies/ and list it in MakeStrategy (SimStrategy.cpp).
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct LevelFile;

enum class TargetKind { Egg, Crystal, Gate, Mill };
const char* TargetKindName(TargetKind k);

// The board as the screen shows it, read from the running game at one decision.
struct SimView {
  double time = 0;
  bool playing = false;  // game state START: knights work, the home and the mills produce
  bool won = false;      // game state WIN: the chest is out
  int coins = 0, gems = 0;
  int knightCost = 0, knightCount = 0, maxKnights = 0;
  bool canBuyKnight = false;  // the buy button would act
  int homeUpgradeCost = 0;
  bool canUpgradeHome = false;
  std::string dialog = "none";  // "none", "automate", "settings"
  std::string panel = "main";   // "main" or "win"

  struct Knight {
    int cell = -1;       // where it stands
    int power = 0;
    bool ready = false;  // on its cell and free to be picked up (not walking in, running or cheering)
    bool working = false;
    int targetCell = -1;  // the target's cell while working (a mill: its centre cell)
  };
  std::vector<Knight> knights;

  struct Target {
    TargetKind kind = TargetKind::Egg;
    int cell = -1;           // where it stands (a mill: its centre cell)
    std::vector<int> cells;  // every cell it covers (one but for mills and the gate)
    float health = 100, startHealth = 100;
    int defend = 1;
    int workers = 0;
    int reward = 0;  // coins an egg drops
    int mill = -1;   // a mill's index
  };
  std::vector<Target> targets;  // still standing (a dead egg or a beaten dragon is not listed)

  std::vector<int> freeCells;  // where a knight can be put, ascending

  struct Pile {
    std::string kind;  // "COINS", "GEMS", "CHEST"
    glm::vec3 position{0.0f};
    int coins = 0, gems = 0;
  };
  std::vector<Pile> piles;  // lying on the board, not yet collected

  struct Mill {
    int index = 0;
    bool unlocked = false, activated = false, automated = false;
    bool collectReady = false;  // a finished cycle waits for its tap
    int yield = 0, upgradeCost = 0;
    bool canUpgrade = false;
  };
  std::vector<Mill> mills;

  const LevelFile* level = nullptr;

  const std::vector<int>& Neighbours(int cell) const;
  glm::vec3 CellPosition(int cell) const;
  const Knight* KnightOn(int cell) const;
  bool IsFree(int cell) const;
  // Free cells next to any cell of the target, nearest to its own cell first.
  std::vector<int> FreeCellsNextTo(const Target& t) const;
};

// A gesture of the player's, performed through the driver's input.
struct SimAction {
  enum class Kind { Wait, Click, Tap, Drag };
  Kind kind = Kind::Wait;
  std::string button;          // Click: a control's name ("ZereriBuyBTN", "Mill0/CoinsBTN", ...)
  glm::vec3 world{0.0f};       // Tap: a world point
  int from = -1, to = -1;      // Drag: the knight's cell onto another cell
  int toward = -1;             // Drag: lean the drop toward this cell, so that the knight takes it up

  static SimAction Wait() { return {}; }
  static SimAction Click(std::string name) {
    SimAction a;
    a.kind = Kind::Click;
    a.button = std::move(name);
    return a;
  }
  static SimAction Tap(glm::vec3 p) {
    SimAction a;
    a.kind = Kind::Tap;
    a.world = p;
    return a;
  }
  static SimAction Drag(int from, int to, int toward = -1) {
    SimAction a;
    a.kind = Kind::Drag;
    a.from = from;
    a.to = to;
    a.toward = toward;
    return a;
  }
  bool operator==(const SimAction& o) const {
    return kind == o.kind && button == o.button && world == o.world && from == o.from && to == o.to &&
           toward == o.toward;
  }
};

class Strategy {
 public:
  virtual ~Strategy() = default;
  virtual std::string Name() const = 0;
  // The one decision: the next gesture. Wait lets the game run until the next look.
  virtual SimAction Decide(const SimView& view) = 0;
};

// nullptr for an unknown name.
std::unique_ptr<Strategy> MakeStrategy(const std::string& name);
const std::vector<std::string>& StrategyNames();

// Small moves most strategies share; each returns nothing when there is nothing to do.
namespace bot {
// Open the chest, take up piles, start and empty the mills, close a dialog left open.
std::optional<SimAction> Chores(const SimView& v);
// Two ready knights of equal power: drop the one with the lesser job onto the other.
// `value` ranks a target (higher is better); a knight without a job ranks lowest.
std::optional<SimAction> Merge(const SimView& v, double (*value)(const SimView&, const SimView::Target&));
// A knight standing idle (or on a lesser job than the best uncovered target) goes next to the
// best target that nobody works on yet (crystals take several); `value` ranks targets, < 0 skips.
std::optional<SimAction> Place(const SimView& v, double (*value)(const SimView&, const SimView::Target&),
                               bool strongestFirst = false);
// Automate a mill when the gems allow (two clicks: the mill's button, then the dialog's).
std::optional<SimAction> Automate(const SimView& v);
std::optional<SimAction> UpgradeHome(const SimView& v);
std::optional<SimAction> UpgradeMill(const SimView& v);  // the cheapest upgrade that can be paid
// Seconds a knight of `power` needs to beat the target, by the game's damage rules.
double SecondsToBeat(const SimView::Target& t, int power);
const SimView::Target* TargetAt(const SimView& v, int cell);
}  // namespace bot
