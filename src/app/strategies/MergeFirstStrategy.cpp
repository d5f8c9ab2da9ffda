// merge-first: power before numbers. Spends only on knights, merges every equal pair at once and
// sends the strongest knight against the toughest target, the dragon; the others take the eggs.
#include "app/strategies/Strategies.h"

namespace {
double Toughest(const SimView&, const SimView::Target& t) {
  switch (t.kind) {
    case TargetKind::Gate: return 1000;
    case TargetKind::Egg: return 100 + t.reward / 10.0;
    case TargetKind::Mill: return 50;
    case TargetKind::Crystal: return 10;
  }
  return 0;
}

class MergeFirstStrategy : public Strategy {
 public:
  std::string Name() const override { return "merge-first"; }
  SimAction Decide(const SimView& v) override {
    if (auto a = bot::Chores(v)) return *a;
    if (auto a = bot::Merge(v, Toughest)) return *a;
    if (v.canBuyKnight) return SimAction::Click("ZereriBuyBTN");
    if (auto a = bot::Place(v, Toughest, true)) return *a;
    return SimAction::Wait();
  }
};
}  // namespace

std::unique_ptr<Strategy> MakeMergeFirstStrategy() { return std::make_unique<MergeFirstStrategy>(); }
