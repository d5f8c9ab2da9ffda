#include "engine/Object.h"

#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace engine {
namespace {

// Tokens in blocks, a free token's place holding the next free one. Never given back: the store
// serves the whole run, and holds dropped during exit (a package's handler outliving the world)
// must still find it.
class LifeStore {
 public:
  ObjectLife* Take() {
    std::lock_guard lk(mu_);
    if (!free_) Grow();
    Slot* s = free_;
    free_ = s->next;
    return new (s) ObjectLife();
  }
  void Give(ObjectLife* life) {
    life->~ObjectLife();
    Slot* s = new (life) Slot{nullptr};
    std::lock_guard lk(mu_);
    s->next = free_;
    free_ = s;
  }

 private:
  union Slot {
    Slot* next;
    alignas(ObjectLife) unsigned char token[sizeof(ObjectLife)];
  };
  static constexpr size_t kBlock = 4096;
  void Grow() {
    blocks_.push_back(std::make_unique<Slot[]>(kBlock));
    Slot* b = blocks_.back().get();
    for (size_t i = 0; i < kBlock; ++i) b[i].next = i + 1 < kBlock ? &b[i + 1] : free_;
    free_ = b;
  }
  std::mutex mu_;
  Slot* free_ = nullptr;
  std::vector<std::unique_ptr<Slot[]>> blocks_;
};

LifeStore& Store() {
  static LifeStore* store = new LifeStore;  // outlives every static that may hold a Ref
  return *store;
}

}  // namespace

Life Life::Make() {
  Life l;
  l.p_ = Store().Take();
  return l;
}

void Life::Release(ObjectLife* p) { Store().Give(p); }

}  // namespace engine
