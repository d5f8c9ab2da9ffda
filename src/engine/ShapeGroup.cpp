#include "engine/ShapeGroup.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace engine {
namespace {

// Equal down to the bits of every number: parts that draw exactly alike.
bool SameBits(const ShapePart& a, const ShapePart& b) {
  return a.kind == b.kind && a.parent == b.parent && std::string_view(a.name) == b.name &&
         std::memcmp(&a.position, &b.position, sizeof a.position) == 0 &&
         std::memcmp(&a.rotation, &b.rotation, sizeof a.rotation) == 0 &&
         std::memcmp(&a.size, &b.size, sizeof a.size) == 0 &&
         std::memcmp(&a.color, &b.color, sizeof a.color) == 0;
}

size_t Mix(size_t h, const void* bytes, size_t n) {
  return h * 1099511628211ull ^ std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(bytes), n));
}

size_t HashOf(const std::vector<ShapePart>& parts) {
  size_t h = parts.size();
  for (const ShapePart& p : parts) {
    h = Mix(h, &p.position, sizeof p.position);
    h = Mix(h, &p.size, sizeof p.size);
    h = Mix(h, &p.color, sizeof p.color);
    h = h * 31 + static_cast<size_t>(p.kind);
  }
  return h;
}

// The lists on offer, by content. Only weak references: a list goes with the last group holding it
// (on whichever thread frees that group); its entry is dropped at a later look-up.
struct Offered {
  std::mutex mu;
  std::unordered_multimap<size_t, std::weak_ptr<std::vector<ShapePart>>> lists;
  size_t sweepAt = 64;  // entries gone are dropped in bulk when the table has grown this far
};
Offered& Pool() {
  static Offered pool;
  return pool;
}

}  // namespace

std::vector<ShapePart>& ShapeParts::Own() {
  if (!list_) list_ = std::make_shared<std::vector<ShapePart>>();
  else if (list_.use_count() > 1) list_ = std::make_shared<std::vector<ShapePart>>(*list_);
  return *list_;
}

void ShapeParts::Share() {
  if (!list_ || list_->empty()) return;
  const size_t h = HashOf(*list_);
  Offered& pool = Pool();
  std::lock_guard lk(pool.mu);
  auto [from, to] = pool.lists.equal_range(h);
  for (auto it = from; it != to;) {
    std::shared_ptr<std::vector<ShapePart>> held = it->second.lock();
    if (!held) {
      it = pool.lists.erase(it);
      continue;
    }
    if (held == list_) return;
    if (held->size() == list_->size() &&
        std::equal(held->begin(), held->end(), list_->begin(), SameBits)) {
      list_ = std::move(held);
      return;
    }
    ++it;
  }
  list_->shrink_to_fit();
  pool.lists.emplace(h, list_);
  if (pool.lists.size() >= pool.sweepAt) {
    for (auto it = pool.lists.begin(); it != pool.lists.end();)
      it = it->second.expired() ? pool.lists.erase(it) : std::next(it);
    pool.sweepAt = std::max<size_t>(64, pool.lists.size() * 2);
  }
}

}  // namespace engine
