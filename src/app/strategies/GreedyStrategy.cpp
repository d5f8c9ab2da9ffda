// greedy: takes whatever pays soonest. Collects every pile, merges equal knights, buys the
// cheapest thing it can pay for the moment it can, and puts each free knight next to the target
// that pays the most per second of work (the dragon counts with its chest).
#include "app/strategies/Strategies.h"

namespace {
constexpr double kCoinsPerGem = 10;

// coins (gems at kCoinsPerGem) a knight of power 1 earns per second on the target
double PayPerSecond(const SimView&, const SimView::Target& t) {
  double pay = 0;
  switch (t.kind) {
    case TargetKind::Egg: pay = t.reward; break;
    case TargetKind::Crystal: pay = 3.5 * kCoinsPerGem; break;    // 3 or 4 gems
    case TargetKind::Gate: pay = 100 + 10 * kCoinsPerGem; break;  // the chest
    case TargetKind::Mill: pay = 6 * 8; break;                    // a minute of the mill's first yield
  }
  return pay / bot::SecondsToBeat(t, 1);
}

class GreedyStrategy : public Strategy {
 public:
  std::string Name() const override { return "greedy"; }
  SimAction Decide(const SimView& v) override {
    if (auto a = bot::Chores(v)) return *a;
    if (auto a = bot::Merge(v, PayPerSecond)) return *a;
    // the cheapest purchase that can be paid
    int best = -1;
    SimAction buy;
    auto consider = [&](bool can, int cost, SimAction a) {
      if (can && (best < 0 || cost < best)) {
        best = cost;
        buy = std::move(a);
      }
    };
    consider(v.canBuyKnight, v.knightCost, SimAction::Click("ZereriBuyBTN"));
    consider(v.canUpgradeHome, v.homeUpgradeCost, SimAction::Click("HomeUpgradeBTN"));
    for (const auto& m : v.mills)
      consider(m.unlocked && m.canUpgrade, m.upgradeCost,
               SimAction::Click("Mill" + std::to_string(m.index) + "/UpdateCoinBTN"));
    if (best >= 0) return buy;
    if (auto a = bot::Automate(v)) return *a;
    if (auto a = bot::Place(v, PayPerSecond)) return *a;
    return SimAction::Wait();
  }
};
}  // namespace

std::unique_ptr<Strategy> MakeGreedyStrategy() { return std::make_unique<GreedyStrategy>(); }
