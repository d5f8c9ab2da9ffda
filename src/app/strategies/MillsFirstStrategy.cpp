// mills-first: build the economy before the fight. Knights go to the mills until both run, then
// to the crystals (gems automate the mills) and the eggs; the dragon comes last. Spends on mill
// upgrades and automation first, then knights, then the home.
#include "app/strategies/Strategies.h"

namespace {
double MillsThenRest(const SimView&, const SimView::Target& t) {
  switch (t.kind) {
    case TargetKind::Mill: return 1000;
    case TargetKind::Crystal: return 500;
    case TargetKind::Egg: return 100 + t.reward / 10.0;
    case TargetKind::Gate: return 1;
  }
  return 0;
}

class MillsFirstStrategy : public Strategy {
 public:
  std::string Name() const override { return "mills-first"; }
  SimAction Decide(const SimView& v) override {
    if (auto a = bot::Chores(v)) return *a;
    if (auto a = bot::Automate(v)) return *a;
    if (auto a = bot::UpgradeMill(v)) return *a;
    if (v.canBuyKnight) return SimAction::Click("ZereriBuyBTN");
    if (auto a = bot::UpgradeHome(v)) return *a;
    if (auto a = bot::Place(v, MillsThenRest)) return *a;
    return SimAction::Wait();
  }
};
}  // namespace

std::unique_ptr<Strategy> MakeMillsFirstStrategy() { return std::make_unique<MillsFirstStrategy>(); }
