// upgrades-first: grow the income, then the army. Buys every home and mill upgrade it can pay
// for, and a knight only when the coins left still cover the cheapest upgrade in sight (the
// first knight it buys at once). Knights take the eggs, then the mills and crystals; the dragon last.
#include <algorithm>

#include "app/strategies/Strategies.h"

namespace {
double CoinsFirst(const SimView&, const SimView::Target& t) {
  switch (t.kind) {
    case TargetKind::Egg: return 1000 + t.reward;
    case TargetKind::Mill: return 500;
    case TargetKind::Crystal: return 100;
    case TargetKind::Gate: return 1;
  }
  return 0;
}

class UpgradesFirstStrategy : public Strategy {
 public:
  std::string Name() const override { return "upgrades-first"; }
  SimAction Decide(const SimView& v) override {
    if (auto a = bot::Chores(v)) return *a;
    if (auto a = bot::UpgradeHome(v)) return *a;
    if (auto a = bot::UpgradeMill(v)) return *a;
    if (auto a = bot::Automate(v)) return *a;
    int cheapestUpgrade = v.homeUpgradeCost;
    for (const auto& m : v.mills)
      if (m.unlocked) cheapestUpgrade = std::min(cheapestUpgrade, m.upgradeCost);
    if (v.canBuyKnight && (v.knightCount == 0 || v.coins - v.knightCost > cheapestUpgrade))
      return SimAction::Click("ZereriBuyBTN");
    if (auto a = bot::Place(v, CoinsFirst)) return *a;
    return SimAction::Wait();
  }
};
}  // namespace

std::unique_ptr<Strategy> MakeUpgradesFirstStrategy() { return std::make_unique<UpgradesFirstStrategy>(); }
