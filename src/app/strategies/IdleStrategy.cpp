// idle: the player who never comes back after the first look. Buys nothing, taps nothing; only
// the home works. The floor every other bot is measured against.
#include "app/strategies/Strategies.h"

namespace {
class IdleStrategy : public Strategy {
 public:
  std::string Name() const override { return "idle"; }
  SimAction Decide(const SimView&) override { return SimAction::Wait(); }
};
}  // namespace

std::unique_ptr<Strategy> MakeIdleStrategy() { return std::make_unique<IdleStrategy>(); }
