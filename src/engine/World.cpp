#include "engine/World.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>

#include "engine/Camera.h"
#include "engine/Physics.h"
#include "engine/Threads.h"
#include "engine/Tween.h"
#include "engine/UI.h"

namespace engine {

template <>
void* World::CastTo<World::QuitOrPauseCalls>(Component* c) {
  return (c->calls_ & (Component::kCallsOnQuit | Component::kCallsOnPause)) ? c : nullptr;
}

namespace {
constexpr int64_t kStepUs = 20'000;  // kPhysicsStep in microseconds
// Game time sums float frame times; a wait of 0.5 s over 25 frames of 0.02f must not need a
// 26th frame because the sum came out a few nanoseconds short.
constexpr double kTimeSlack = 1e-5;

std::string What(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return "unknown exception";
  }
}

// A callback that throws must not take the loop down with it.
template <class F>
void Guarded(DebugLog& log, const char* where, F&& f) {
  try {
    f();
  } catch (...) {
    log.Error(std::string("Exception in ") + where + ": " + What(std::current_exception()));
  }
}
}  // namespace

namespace {
World* g_active = nullptr;  // the world that runs now (World::Active)

// The objects a quit world leaves are freed on a thread of their own: freeing a big board's
// hundreds of thousands of objects is the longest part of a quit, and nothing waits for it but
// the next world, which is made once it is done. Their destructors reach nothing else (the
// components' are their members', the callbacks have all run). One batch at a time.
AsideThread& Aside() {
  static AsideThread f;
  return f;
}
}  // namespace

World* World::Active() { return g_active; }
void World::MakeActive() { g_active = this; }

World::World(WorldOptions o)
    : options_(o),
      prefs_(std::make_shared<MemoryPrefs>()),
      clock_(std::make_shared<ManualClock>()),
      random_(o.seed),
      tweens_(std::make_unique<TweenRunner>(*this)),
      audio_(std::make_unique<Audio>(&prefs_)) {
  Aside().Wait();  // what a world before left is freed first
  for (auto& l : hookLists_) l.hookList = true;
  (void)CachedFind<QuitOrPauseCalls>(true);
  MakeActive();
}

World::~World() {
  if (g_active == this) g_active = nullptr;
  ++busy_;
  for (auto& r : routines_) {
    r->running = false;
    KillRoutine(*r);
  }
  routines_.clear();
  tweens_->Clear();
  for (auto& l : hookLists_) l = OrderedList{};
  findCache_.clear();
  findSlots_.clear();
  cachesOfKind_.clear();
  ++cachesGen_;
  startCandidates_.clear();
  intervalGroups_.clear();
  for (auto& q : woken_) q.clear();
  roots_.clear();
  objects_.clear();
  if (!deadObjects_.empty()) {  // a quit world: all of it in the graveyard
    auto objs = std::make_shared<std::vector<std::unique_ptr<GameObject>>>(std::move(deadObjects_));
    auto comps = std::make_shared<std::vector<std::unique_ptr<Component>>>(std::move(deadComponents_));
    Aside().Hand([objs, comps] {
      comps->clear();
      objs->clear();
    });
  }
  deadObjects_.clear();
  deadComponents_.clear();
  tweens_.reset();
}

void World::setPrefs(std::shared_ptr<Prefs> p) {
  if (p) prefs_ = std::move(p);
}
void World::setClock(std::shared_ptr<Clock> c) {
  if (c) clock_ = std::move(c);
}

void World::setScreenSize(glm::ivec2 s) {
  if (s == options_.screen) return;
  options_.screen = s;
  ForEachObjectOfType<RectUI>([](RectUI* r) { r->WakeAfterFrame(); }, true);
}

int World::objectCount() const {
  int n = 0;
  for (auto& o : objects_)
    if (o && o->life_->alive) ++n;
  return n;
}

void World::CompactObjects() {
  size_t k = 0;
  for (size_t i = 0; i < objects_.size(); ++i)
    if (objects_[i]) {
      objects_[i]->slot_ = uint32_t(k);
      if (k != i) objects_[k] = std::move(objects_[i]);
      ++k;
    }
  objects_.resize(k);
  objectHoles_ = 0;
}

// ---- objects ----

GameObject* World::CreateObject(std::string name, Transform* parent) {
  auto g = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* raw = g.get();
  raw->slot_ = uint32_t(objects_.size());
  objects_.push_back(std::move(g));
  GameObject* pred = parent ? LastInSubtree(&parent->gameObject()) : orderTail_;
  if (parent) {
    raw->transform_.parent_ = parent;
    raw->transform_.Touch();
    parent->children_.push_back(&raw->transform_);
    raw->activeInHierarchy_ = parent->gameObject().activeInHierarchy();
    raw->hidden_ = parent->gameObject().hidden_;
    raw->hiddenFrom_ = parent->gameObject().hiddenFrom_;
  } else {
    roots_.push_back(raw);
  }
  LinkAfter(pred, *raw, true);
  return raw;
}

GameObject* World::Instantiate(const PrefabRef& prefab, glm::vec3 pos, glm::quat rot, Transform* parent) {
  if (!prefab) return nullptr;
  BeginBuild();
  GameObject* g = nullptr;
  Guarded(log_, "template build", [&] { g = prefab->Build(*this); });
  if (g) {
    g->transform().setParent(parent, false);
    g->transform().setPosition(pos);
    g->transform().setRotation(rot);
  }
  EndBuild();
  return g && g->life_->alive ? g : nullptr;
}

GameObject* World::Instantiate(const PrefabRef& prefab, Transform* parent) {
  if (!prefab) return nullptr;
  BeginBuild();
  GameObject* g = nullptr;
  Guarded(log_, "template build", [&] { g = prefab->Build(*this); });
  if (g) g->transform().setParent(parent, false);
  EndBuild();
  return g && g->life_->alive ? g : nullptr;
}

void World::EndBuild() {
  if (--buildDepth_ > 0) return;
  std::vector<Ref<Component>> fresh;
  fresh.swap(pendingCreate_);
  for (auto& r : fresh)
    if (Component* c = r.get(); c && !c->created_) {
      c->created_ = true;
      Guarded(log_, "OnCreate", [&] { c->OnCreate(); });
    }
  for (auto& r : fresh)
    if (Component* c = r.get()) RefreshLive(*c);
}

void World::OnComponentAttached(Component& c) {
  c.snapshotFrom_ = frame_ + 1;  // attached in a frame: its phases take it from the next one
  if (!c.go_->hidden_) Relist(c, true);
  if (buildDepth_ > 0) {
    pendingCreate_.push_back(&c);
    return;
  }
  c.created_ = true;
  Guarded(log_, "OnCreate", [&] { c.OnCreate(); });
  if (c.life_->alive) RefreshLive(c);
}

void World::RefreshLive(Component& c) {
  GameObject& g = *c.go_;
  bool want = c.created_ && !c.removing_ && c.life_->alive && c.enabled_ && g.activeInHierarchy_ &&
              !g.dying_;
  if (want == c.live_) return;
  c.live_ = want;
  if (want && !c.started_) startCandidates_.emplace_back(&c);
  // (Leaving a count group touches another member; a scene torn down whole drops the groups at once.)
  if (c.intervalSeconds_ > 0 && c.started_ && !(tearingAllDown_ && !want)) {
    if (want) JoinInterval(c);
    else LeaveInterval(c);
  }
  if (want && (c.demandHooks_ & 2)) Wake(c, 1);
  if (want && (c.demandHooks_ & 4)) Wake(c, 2);
  if (want) {
    Guarded(log_, "OnEnabled", [&] { c.OnEnabled(); });
  } else {
    StopRoutines(c);
    if (c.calls_ & Component::kCallsOnDisabled) Guarded(log_, "OnDisabled", [&] { c.OnDisabled(); });
  }
}

void World::OnActiveChanged(GameObject& g) {
  // Leaving: the active-only caches drop it when next read; coming back: it is queued there.
  for (auto& c : g.components_) TouchCaches(*c, true, !g.activeInHierarchy_, g.activeInHierarchy_);
  // Index loop: a callback may add components to this object.
  for (size_t i = 0; i < g.components_.size(); ++i) RefreshLive(*g.components_[i]);
}

void World::QueueRemoval(Component& c) {
  if (c.removing_ || !c.life_->alive) return;
  c.removing_ = true;
  TouchCaches(c, false, true, false);
  removalQueue_.push_back(&c);
}

void World::DetachFromParent(GameObject& g) {
  Unlink(g);
  Transform& t = g.transform_;
  if (t.parent_) {
    auto& l = t.parent_->children_;
    l.erase(std::remove(l.begin(), l.end(), &t), l.end());
    t.parent_ = nullptr;
    t.Touch();
  } else {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), &g), roots_.end());
  }
}

void World::Destroy(GameObject* g, float delay) {
  if (!g || g->destroyed()) return;
  if (delay > 0) {
    delayedDestroys_.push_back({g, time_ + delay});
    return;
  }
  g->marked_ = true;
  HideSubtree(*g);
  destroyQueue_.push_back(g);
}

void World::Destroy(Component* c) {
  if (c && c->go_) c->go_->RemoveComponent(c);
}

void World::DestroyImmediate(GameObject* g) {
  if (g) DestroyNow(*g);
}

void World::DestroyNow(GameObject& root) {
  if (root.dying_ || !root.life_->alive) return;
  // Children first: post-order over the subtree.
  struct Walk {
    static void Run(GameObject& g, std::vector<GameObject*>& out) {
      for (Transform* ch : g.transform_.children_) Run(ch->gameObject(), out);
      out.push_back(&g);
    }
  };
  // A dying object whose parent lives on (or that is a root): where a dying subtree hangs.
  auto IsTopOfDying = [](GameObject& g) {
    Transform* p = g.transform_.parent_;
    return !p || !p->gameObject().dying_;
  };
  auto callbacks = [&](const std::vector<GameObject*>& objs) {
    for (GameObject* g : objs) {
      if (!g->teardownCalls_) continue;  // its components go quiet in the last pass
      for (size_t i = 0; i < g->components_.size(); ++i) {
        Component& c = *g->components_[i];
        RefreshLive(c);  // the object is dying: OnDisabled if it was enabled
        StopRoutines(c);
        if (c.created_ && (c.calls_ & Component::kCallsOnDestroyed))
          Guarded(log_, "OnDestroyed", [&] { c.OnDestroyed(); });
      }
    }
  };
  std::vector<GameObject*> list;
  const uint64_t edits = treeEdits_;
  CollectDying(root, list);
  if (tearingAllDown_)
    for (auto& f : findCache_) f.list.stale = f.list.goneAll = true;
  callbacks(list);
  // The callbacks may have put new children under the dying objects or moved some out. New
  // ones go the same way; moved ones are cut loose, so nothing alive points into freed memory.
  // (Only when a callback changed the tree at all: else the walk would find the same objects.)
  while (treeEdits_ != edits) {
    std::vector<GameObject*> now, fresh;
    for (GameObject* g : list)
      if (IsTopOfDying(*g)) Walk::Run(*g, now);
    for (GameObject* g : now)
      if (!g->dying_) fresh.push_back(g);
    if (fresh.empty()) break;
    for (GameObject* g : fresh) g->dying_ = g->marked_ = true;
    for (GameObject* g : fresh) MarkDying(*g);
    callbacks(fresh);
    list.insert(list.end(), fresh.begin(), fresh.end());
  }
  for (GameObject* g : list)
    if (IsTopOfDying(*g)) DetachFromParent(*g);
  for (GameObject* g : list) {
    // In a scene torn down whole, an object without teardown calls has nothing more to do than go
    // quiet: no callback, no routine, and its count groups go with the rest.
    const bool quiet = tearingAllDown_ && !g->teardownCalls_;
    for (auto& c : g->components_) {
      if (quiet) {
        c->live_ = false;
      } else {
        RefreshLive(*c);   // one skipped above goes quiet now (it has no callback to make)
        StopRoutines(*c);  // anything started from OnDestroyed
      }
      c->life_->alive = false;
    }
    g->life_->alive = false;
    deadObjects_.push_back(std::move(objects_[g->slot_]));
    ++objectHoles_;
  }
}

// Every object of a dying subtree is marked and out of the lists (later finds and frames skip it)
// before the first callback runs.
void World::MarkDying(GameObject& g) {
  g.dying_ = true;
  g.marked_ = true;
  if (!g.hidden_) {
    g.hidden_ = true;
    g.hiddenFrom_ = frame_ + 1;
    if (!tearingAllDown_)
      for (auto& c : g.components_) Unlist(*c);
  }
}

// Post-order over the subtree, marking on the way: one pass over memory instead of three.
void World::CollectDying(GameObject& g, std::vector<GameObject*>& out) {
  MarkDying(g);
  for (Transform* ch : g.transform_.children_) CollectDying(ch->gameObject(), out);
  out.push_back(&g);
}

GameObject* World::Find(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  for (GameObject* r : roots_) {
    if (r->destroyed() || r->name() != first) continue;
    if (Transform* t = r->transform().Find(rest); t && !t->gameObject().destroyed())
      return &t->gameObject();
  }
  return nullptr;
}

Camera* World::mainCamera() const {
  Camera* first = nullptr;
  for (Camera* c : FindObjectsOfType<Camera>()) {
    if (!c->enabled()) continue;
    if (c->gameObject().name() == "Main Camera") return c;
    if (!first) first = c;
  }
  return first;
}

std::vector<Component*> World::CallsTo(uint8_t call) const {
  std::vector<Component*> out;
  if (!removalQueue_.empty()) {  // the cache has let go of components still to be removed
    for (Component* c : AllComponents())
      if (c->calls_ & call) out.push_back(c);
    return out;
  }
  for (const Listed& l : CachedFind<QuitOrPauseCalls>(true))
    if ((l.c->calls_ & call) && l.c->created_ && l.c->life_->alive) out.push_back(l.c);
  return out;
}

std::vector<Component*> World::AllComponents() const {
  std::vector<Component*> out;
  Visit(true, [&](GameObject& g) {
    for (auto& c : g.components_)
      if (c->created_ && c->life_->alive) out.push_back(c.get());
  });
  return out;
}

// ---- scene order ----

bool World::OrderLess(const Component* a, const Component* b) {
  const GameObject* ga = a->go_;
  const GameObject* gb = b->go_;
  if (ga != gb) return ga->orderKey_ < gb->orderKey_;
  if (a == b) return false;
  for (const auto& p : ga->components_) {
    if (p.get() == a) return true;
    if (p.get() == b) return false;
  }
  return a < b;
}

GameObject* World::LastInSubtree(GameObject* g) {
  while (!g->transform_.children_.empty()) g = &g->transform_.children_.back()->gameObject();
  return g;
}

void World::LinkAfter(GameObject* pred, GameObject& first, bool fresh) {
  ++treeEdits_;
  GameObject* last = LastInSubtree(&first);
  GameObject* succ = pred ? pred->orderNext_ : orderHead_;
  first.orderPrev_ = pred;
  last->orderNext_ = succ;
  (pred ? pred->orderNext_ : orderHead_) = &first;
  (succ ? succ->orderPrev_ : orderTail_) = last;
  uint64_t n = 1;
  for (GameObject* g = &first; g != last; g = g->orderNext_) ++n;
  // Keys between the neighbours', spread evenly (a whole step apart at most, so appending
  // keeps room). When the gap is used up, a window around the block twice as wide each time is
  // spread out afresh, until one has room enough: the cost stays small however often objects
  // arrive at one place.
  constexpr uint64_t kStep = uint64_t(1) << 32;
  constexpr uint64_t kRoom = 1024;
  GameObject* from = &first;  // the window: from .. to, between `before` and `after`
  GameObject* to = last;
  for (uint64_t reach = 0;; reach = reach ? reach * 2 : 8) {
    GameObject* before = from->orderPrev_;
    GameObject* after = to->orderNext_;
    for (uint64_t i = 0; i < reach && before; ++i, before = before->orderPrev_) from = before, ++n;
    for (uint64_t i = 0; i < reach && after; ++i, after = after->orderNext_) to = after, ++n;
    before = from->orderPrev_;
    after = to->orderNext_;
    const uint64_t lo = before ? before->orderKey_ : 0;
    const uint64_t hi = after ? after->orderKey_ : ~uint64_t(0);
    uint64_t step = (hi - lo) / (n + 1);
    if (!after) step = std::min(step, kStep);
    if (step >= kRoom || (reach == 0 && step > 0) || (!before && !after)) {
      if (step == 0) return Relabel();
      if (!fresh || from != &first || to != last) ++keyEdits_;
      uint64_t k = lo;
      for (GameObject* g = from;; g = g->orderNext_) {
        g->orderKey_ = k += step;
        if (g == to) break;
      }
      return;
    }
  }
}

void World::Unlink(GameObject& first) {
  ++treeEdits_;
  GameObject* last = LastInSubtree(&first);
  GameObject* pred = first.orderPrev_;
  GameObject* succ = last->orderNext_;
  if (!pred && orderHead_ != &first) return;  // not in the list (already cut loose)
  (pred ? pred->orderNext_ : orderHead_) = succ;
  (succ ? succ->orderPrev_ : orderTail_) = pred;
  first.orderPrev_ = nullptr;
  last->orderNext_ = nullptr;  // the subtree stays one chain, ready to be linked again
}

void World::Relabel() {
  ++keyEdits_;
  uint64_t k = 0;
  for (GameObject* g = orderHead_; g; g = g->orderNext_) g->orderKey_ = k += uint64_t(1) << 32;
}

const std::vector<World::FindCache*>& World::CachesFor(Component& c) const {
  // Remembered on the component until a new kind of find appears (that clears the memo).
  if (c.kindCachesGen_ == uint32_t(cachesGen_) && c.kindCaches_)
    return *static_cast<const std::vector<FindCache*>*>(c.kindCaches_);
  auto [it, fresh] = cachesOfKind_.try_emplace(&typeid(c));
  if (fresh)
    for (auto& cache : findCache_)
      if (cache.cast(&c)) it->second.push_back(&cache);
  c.kindCaches_ = &it->second;
  c.kindCachesGen_ = uint32_t(cachesGen_);
  return it->second;
}

void World::TouchCaches(Component& c, bool activeOnly, bool stale, bool queue) {
  if (findCache_.empty()) return;
  for (FindCache* f : CachesFor(c)) {
    if (activeOnly && !f->list.activeOnly) continue;
    if (stale) MayHaveGone(f->list, c);
    if (queue && !c.go_->hidden_) f->list.pending.push_back({&c, f->cast(&c), c.listStamp_});
  }
}

void World::Relist(Component& c, bool fresh) {
  ++c.listStamp_;
  for (int h = 0; h < 3; ++h)
    if ((c.hooks_ & (1 << h)) && c.started_) {  // the hook lists hold started components only
      hookLists_[h].pending.push_back({&c, &c, c.listStamp_});
      if (!fresh) MayHaveGone(hookLists_[h], c);
    }
  TouchCaches(c, false, !fresh, true);
}

void World::Unlist(Component& c) {
  ++c.listStamp_;
  for (int h = 0; h < 3; ++h)
    if (c.hooks_ & (1 << h)) MayHaveGone(hookLists_[h], c);
  TouchCaches(c, false, true, false);
}

void World::HideSubtree(GameObject& g) {
  if (!g.hidden_) {
    g.hidden_ = true;
    g.hiddenFrom_ = frame_ + 1;
    for (auto& c : g.components_) Unlist(*c);
  }
  for (Transform* ch : g.transform_.children_) HideSubtree(ch->gameObject());
}

void World::ListSubtree(GameObject& g, bool parentHidden) {
  const bool hide = parentHidden || g.marked_;
  if (!hide) {
    g.hidden_ = false;
    for (auto& c : g.components_) Relist(*c, false);
  } else if (!g.hidden_) {
    g.hidden_ = true;
    g.hiddenFrom_ = frame_ + 1;
    for (auto& c : g.components_) Unlist(*c);
  }
  for (Transform* ch : g.transform_.children_) ListSubtree(ch->gameObject(), hide);
}

void World::OnHierarchyChanged(GameObject& moved) {
  Transform* p = moved.transform_.parent_;
  ListSubtree(moved, p && p->gameObject().hidden_);
}

bool World::Keep(const OrderedList& list, const Listed& l) const {
  if (l.stamp != l.c->listStamp_) return false;
  if (list.hookList) return true;
  if (l.c->removing_ || l.c->go_->hidden_) return false;
  return !list.activeOnly || l.c->go_->activeInHierarchy_;
}

void World::MayHaveGone(OrderedList& list, const Component& c) {
  list.stale = true;
  if (list.goneAll) return;
  if (list.gone.size() >= std::max<size_t>(64, list.items.size() / 8)) {
    list.goneAll = true;
    std::vector<const Component*>().swap(list.gone);
    return;
  }
  list.gone.push_back(&c);
}

void World::Settle(OrderedList& list, bool filter) const {
  auto drop = [&](const Listed& l) { return filter && !Keep(list, l); };
  if (list.stale && filter) {
    const size_t before = list.items.size();
    auto& items = list.items;
    if (list.goneAll) {
      items.erase(std::remove_if(items.begin(), items.end(), drop), items.end());
    } else {
      // Nothing but the named can have gone stale: only their entries are looked into.
      auto& gone = list.gone;
      const std::less<const Component*> byAddress;
      std::sort(gone.begin(), gone.end(), byAddress);
      gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
      auto named = [&](const Listed& l) { return std::binary_search(gone.begin(), gone.end(), l.c, byAddress); };
      items.erase(std::remove_if(items.begin(), items.end(), [&](const Listed& l) { return named(l) && drop(l); }),
                  items.end());
    }
    list.gone.clear();
    list.goneAll = false;
    list.stale = false;
    if (list.items.size() != before) ++list.version;
  }
  if (list.pending.empty()) return;
  auto& p = list.pending;
  p.erase(std::remove_if(p.begin(), p.end(), drop), p.end());
  if (!filter)  // what comes in stale must go at the next filtering settle
    for (const Listed& l : p)
      if (!Keep(list, l)) MayHaveGone(list, *l.c);
  auto less = [](const Listed& a, const Listed& b) { return OrderLess(a.c, b.c); };
  std::stable_sort(p.begin(), p.end(), less);
  p.erase(std::unique(p.begin(), p.end(), [](const Listed& a, const Listed& b) { return a.c == b.c; }),
          p.end());
  auto& items = list.items;
  if (!p.empty()) ++list.version;
  if (p.size() < 32) {
    for (const Listed& l : p) {
      auto at = std::lower_bound(items.begin(), items.end(), l, less);
      if (at != items.end() && at->c == l.c) continue;  // listed already
      items.insert(at, l);
    }
  } else {
    std::vector<Listed> merged;
    merged.reserve(items.size() + p.size());
    size_t i = 0, j = 0;
    while (i < items.size() || j < p.size()) {
      const bool takePending = i == items.size() || (j < p.size() && less(p[j], items[i]));
      const Listed& l = takePending ? p[j++] : items[i++];
      if (!merged.empty() && merged.back().c == l.c) continue;
      merged.push_back(l);
    }
    items.swap(merged);
  }
  // A big batch (a scene or a board built) leaves no buffer of its size behind; small ones keep theirs.
  if (p.capacity() > 4096) std::vector<Listed>().swap(p);
  else p.clear();
}

// A list can hold a component only through the hooks it overrides or the kinds it is of: the
// others keep what went stale in them until they are next read (a big board's long lists are not
// walked in every frame that frees something).
void World::SettleListsOfTheDead() {
  bool unsettled = false;
  for (auto& l : hookLists_) unsettled |= l.stale || !l.pending.empty();
  for (auto& cache : findCache_) unsettled |= cache.list.stale || !cache.list.pending.empty();
  if (!unsettled) return;  // a torn-down world, for one
  uint8_t hooks = 0;
  auto note = [&](Component& c) {
    hooks |= c.hooks_;
    if (!findCache_.empty())
      for (FindCache* f : CachesFor(c)) f->holdsFreed = true;
  };
  for (auto& c : deadComponents_) note(*c);
  for (auto& g : deadObjects_)
    for (auto& c : g->components_) note(*c);
  for (int h = 0; h < 3; ++h)
    if ((hooks & (1 << h)) && (hookLists_[h].stale || !hookLists_[h].pending.empty())) Settle(hookLists_[h]);
  for (auto& cache : findCache_) {
    if (cache.holdsFreed && (cache.list.stale || !cache.list.pending.empty())) Settle(cache.list);
    cache.holdsFreed = false;
  }
}

// ---- scenes ----

void World::RegisterScene(int buildIndex, SceneBuilder b) { scenes_[buildIndex] = std::move(b); }

void World::Launch(int buildIndex) {
  MakeActive();
  auto it = scenes_.find(buildIndex);
  if (it == scenes_.end()) {
    log_.Error("Launch: no scene registered under build index " + std::to_string(buildIndex));
    return;
  }
  ++busy_;
  quitRequested_ = false;
  // Anything left from an earlier launch goes, as on a scene load.
  std::vector<GameObject*> old;
  for (GameObject* r : roots_)
    if (!r->persistent_) old.push_back(r);
  for (GameObject* r : old) DestroyNow(*r);
  activeScene_ = buildIndex;
  SceneBuilder build = it->second;  // a copy: the builder may register scenes
  BeginBuild();
  Guarded(log_, "scene build", [&] { build(*this); });
  EndBuild();
  --busy_;
}

void World::LoadScene(int buildIndex) {
  if (!scenes_.count(buildIndex)) {
    log_.Error("LoadScene: no scene registered under build index " + std::to_string(buildIndex));
    return;
  }
  pendingScene_ = buildIndex;
}

void World::ReloadScene() {
  if (activeScene_ >= 0) LoadScene(activeScene_);
}

void World::DontDestroyOnLoad(GameObject* g) {
  if (!g || g->destroyed()) return;
  if (g->transform().parent()) g->transform().setParent(nullptr, true);
  g->persistent_ = true;
}

// ---- the loop ----

void World::Step(float dt) {
  MakeActive();
  if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
  ++busy_;
  prefs_->BeginFrame();  // the store keeps this frame's writes together until EndFrame
  // 1. time
  ++frame_;
  time_ += dt;
  dt_ = dt;
  clock_->Advance(dt);
  audio_->Frame(time_);
  for (auto& l : hookLists_)
    if (l.stale || !l.pending.empty()) Settle(l);
  // The quit and pause list is read only then: settled now and again so its queue stays short.
  if (const FindCache* q = findSlots_[KindOf<QuitOrPauseCalls>() * 2 + 1]; q->list.pending.size() > 1024)
    (void)CachedFind<QuitOrPauseCalls>(true);
  // 2. starts
  phase_ = Phase::Start;
  RunStarts();
  // 3. physics
  RunPhysics();
  dt_ = dt;
  // 4. pointer
  phase_ = Phase::Pointer;
  RunPointer();
  // 5. frame
  phase_ = Phase::Frame;
  RunPhase(0);
  // 6. routines
  phase_ = Phase::Routines;
  RunRoutines(Phase::Routines);
  // 7. tweens
  phase_ = Phase::Tweens;
  Guarded(log_, "tweens", [&] { tweens_->Update(dt); });
  // 8. after frame
  phase_ = Phase::AfterFrame;
  RunPhase(1);
  // 9. end of frame
  phase_ = Phase::End;
  EndOfFrame();
  input_.pressed = input_.released = input_.back = false;
  phase_ = Phase::Idle;
  if (--busy_ == 0) FreeGraveyard();
  prefs_->EndFrame();
}

void World::RunStarts() {
  // Only components that became active and enabled without having started are looked at, in
  // scene order; one that becomes so during the pass starts in it when it comes later in the
  // frame's order, else in the next frame. Those attached during a frame wait for the next.
  if (startCandidates_.empty()) return;
  auto inSnapshot = [&](const Component* c) {
    return frame_ >= c->snapshotFrom_ && !(c->go_->hidden_ && frame_ >= c->go_->hiddenFrom_);
  };
  auto later = [](const Component* a, const Component* b) { return OrderLess(b, a); };
  std::vector<Component*> heap;
  std::vector<Ref<Component>> wait, batch;
  auto take = [&](const Component* after) {
    batch.clear();
    batch.swap(startCandidates_);
    for (auto& r : batch) {
      Component* c = r.get();
      if (!c || c->started_ || !c->live_) continue;
      if (inSnapshot(c) && (!after || OrderLess(after, c))) {
        heap.push_back(c);
        std::push_heap(heap.begin(), heap.end(), later);
      } else {
        wait.push_back(std::move(r));
      }
    }
  };
  take(nullptr);
  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), later);
    Component* c = heap.back();
    heap.pop_back();
    if (c->started_ || !c->live_) continue;
    c->started_ = true;
    if (c->intervalSeconds_ > 0) JoinInterval(*c);
    // One whose object was marked for destruction in this frame still runs in it; its entry
    // comes in stale, so it is gone by the time the object is freed.
    const uint32_t stamp = c->go_->hidden_ ? c->listStamp_ - 1 : c->listStamp_;
    for (int h = 0; h < 3; ++h)
      if (c->hooks_ & (1 << h)) hookLists_[h].pending.push_back({c, c, stamp});
    Guarded(log_, "OnStart", [&] { c->OnStart(); });
    if (!startCandidates_.empty()) take(c);
  }
  for (auto& r : startCandidates_) wait.push_back(std::move(r));
  startCandidates_.swap(wait);
  // The started join this frame's phases. Entries that went stale meanwhile stay until the next
  // frame: the frame runs over the scene as it stood when it began.
  for (auto& l : hookLists_)
    if (!l.pending.empty()) Settle(l, false);
}

void World::Wake(Component& c, int hook) {
  if (hook < 0 || hook > 2 || !c.go_) return;
  const uint8_t bit = uint8_t(1 << hook);
  if (phaseHook_ == hook && (!phaseCursor_ || OrderLess(phaseCursor_, &c))) {
    phaseHeap_.push_back({&c, false});
    std::push_heap(phaseHeap_.begin(), phaseHeap_.end(),
                   [](const Due& a, const Due& b) { return OrderLess(b.c, a.c); });
  } else if (!(c.woken_ & bit)) {
    c.woken_ |= bit;
    woken_[hook].push_back(&c);
  }
}

void World::JoinInterval(Component& c) {
  if (c.intervalGroup_ >= 0) return;
  size_t g = 0;
  while (g < intervalGroups_.size() &&
         (intervalGroups_[g].seconds != c.intervalSeconds_ || intervalGroups_[g].counter != c.intervalCounter_))
    ++g;
  if (g == intervalGroups_.size()) intervalGroups_.push_back({c.intervalSeconds_, c.intervalCounter_, {}});
  auto& members = intervalGroups_[g].members;
  c.intervalGroup_ = int32_t(g);
  c.intervalSlot_ = uint32_t(members.size());
  members.push_back(&c);
}

void World::LeaveInterval(Component& c) {
  if (c.intervalGroup_ < 0) return;
  const size_t g = size_t(c.intervalGroup_);
  IntervalGroup& group = intervalGroups_[g];
  c.intervalCounter_ = group.counter;
  Component* moved = group.members.back();
  group.members[c.intervalSlot_] = moved;
  moved->intervalSlot_ = c.intervalSlot_;
  group.members.pop_back();
  c.intervalGroup_ = -1;
  if (group.members.empty()) {
    if (g + 1 != intervalGroups_.size()) {
      intervalGroups_[g] = std::move(intervalGroups_.back());
      for (Component* m : intervalGroups_[g].members) m->intervalGroup_ = int32_t(g);
    }
    intervalGroups_.pop_back();
  }
}

void World::RunPhase(int hook) {
  auto later = [](const Due& a, const Due& b) { return OrderLess(b.c, a.c); };
  phaseHeap_.clear();
  std::vector<Component*>& due = phaseDue_;  // whose interval is up, in scene order
  due.clear();
  const uint8_t bit = uint8_t(1 << hook);
  // Those woken before the pass, sorted once by their objects' places (read once each; a place
  // keeps its order among the others while keys are spread anew), instead of one by one through
  // the heap: most frames wake the same many (targets being worked).
  std::vector<Keyed>& batch = phaseBatch_;
  batch.clear();
  const uint64_t batchAt = keyEdits_;  // the batch's keys are current while this holds
  for (Component* c : woken_[hook]) {
    c->woken_ &= uint8_t(~bit);
    batch.push_back({c->go_->orderKey_, c});
  }
  woken_[hook].clear();  // keeps its buffer: most frames wake someone
  auto byPlace = [](const Keyed& a, const Keyed& b) {
    return a.key != b.key ? a.key < b.key : OrderLess(a.c, b.c);
  };
  // Mostly in order already: the many that wake themselves do so as their turns come.
  if (!std::is_sorted(batch.begin(), batch.end(), byPlace)) std::sort(batch.begin(), batch.end(), byPlace);
  if (hook == 0) {
    // The counts advance as the components' own OnFrame would have counted; groups that fire
    // together count alike from then on and become one.
    int first = -1, fired = 0;
    auto less = [](const Component* a, const Component* b) { return OrderLess(a, b); };
    for (size_t g = 0; g < intervalGroups_.size(); ++g) {
      IntervalGroup& group = intervalGroups_[g];
      group.counter += dt_;
      if (!(group.counter > group.seconds)) continue;
      group.counter = 0;
      // Members stay in scene order between firings (they join in start order), so this is
      // mostly a check.
      if (!std::is_sorted(group.members.begin(), group.members.end(), less)) {
        std::sort(group.members.begin(), group.members.end(), less);
        for (size_t k = 0; k < group.members.size(); ++k) group.members[k]->intervalSlot_ = uint32_t(k);
      }
      due.insert(due.end(), group.members.begin(), group.members.end());
      ++fired;
      if (first < 0 || intervalGroups_[size_t(first)].seconds != group.seconds) {
        if (first < 0) first = int(g);
        continue;
      }
      for (Component* m : group.members) {
        m->intervalGroup_ = first;
        m->intervalSlot_ = uint32_t(intervalGroups_[size_t(first)].members.size());
        intervalGroups_[size_t(first)].members.push_back(m);
      }
      group.members.clear();
    }
    for (size_t g = intervalGroups_.size(); g-- > 0;)
      if (intervalGroups_[g].members.empty()) {
        if (g + 1 != intervalGroups_.size()) {
          intervalGroups_[g] = std::move(intervalGroups_.back());
          for (Component* m : intervalGroups_[g].members) m->intervalGroup_ = int32_t(g);
        }
        intervalGroups_.pop_back();
      }
    if (fired > 1) std::sort(due.begin(), due.end(), less);
  }
  std::make_heap(phaseHeap_.begin(), phaseHeap_.end(), later);
  phaseHook_ = hook;
  phaseCursor_ = nullptr;
  const char* what = hook == 0 ? "OnFrame" : "OnAfterFrame";
  const auto& list = hookLists_[hook].items;
  const Component* lastDue = nullptr;
  std::vector<Component*>& notYet = phaseWait_;  // woken before they started: their turn comes later
  notYet.clear();
  // A woken one runs once a pass, or waits for its start if it has not started yet.
  auto runWoken = [&](Component& c) {
    if (&c == lastDue) return;  // woken twice for this pass
    lastDue = &c;
    phaseCursor_ = &c;
    if (RunsNow(c)) {
      if (hook == 0) Guarded(log_, what, [&] { c.OnFrame(); });
      else Guarded(log_, what, [&] { c.OnAfterFrame(); });
    } else if (c.live_ && !c.started_) {
      notYet.push_back(&c);
    }
  };
  // On a big board the components a pass calls, and their objects, lie all over memory: in each of
  // its lines the component a few calls ahead is fetched while the present one runs, and the
  // object of one nearer (its component, fetched before, says where the object is).
  // The merge compares the objects' order keys, read ahead in stretches for the hook list and once
  // per head for the other three: reading an entry's object just to compare it would be a cache
  // miss per entry on a big board, each waiting for the one before. Keys are read again once any
  // object in the order got a new one.
  std::vector<uint64_t>& keys = phaseKeys_;  // keys[k]: list[keysFrom + k]'s
  keys.clear();
  size_t keysFrom = 0;
  uint64_t keysAt = keyEdits_;
  auto listKey = [&](size_t i) {
    if (keysAt != keyEdits_) {
      keys.clear();
      keysFrom = i;
      keysAt = keyEdits_;
    }
    while (i >= keysFrom + keys.size()) {
      const size_t end = std::min(list.size(), keysFrom + keys.size() + 64);
      for (size_t k = keysFrom + keys.size(); k < end; ++k) keys.push_back(list[k].c->go_->orderKey_);
    }
    return keys[i - keysFrom];
  };
  struct Head {
    const Component* c = nullptr;
    uint64_t key = 0, at = 0;
  };
  Head heads[3];  // due, woken before, woken during
  auto headKey = [&](Head& h, const Component* c) {
    if (h.c != c || h.at != keyEdits_) h = {c, c->go_->orderKey_, keyEdits_};
    return h.key;
  };
  // OrderLess(a, b) for a and b with these keys: the keys decide unless they are the same.
  auto before = [](const Component* a, uint64_t ak, const Component* b, uint64_t bk) {
    return ak != bk ? ak < bk : OrderLess(a, b);
  };
  size_t d = 0, b = 0;
  for (size_t i = 0;;) {
    // The next in scene order of the four: the hook list, the ones due, the ones woken before the
    // pass and those woken during it.
    int from = i < list.size() ? 0 : -1;
    const Component* next = from == 0 ? list[i].c : nullptr;
    uint64_t nextKey = 0;
    if (next && (d < due.size() || b < batch.size() || !phaseHeap_.empty())) nextKey = listKey(i);
    if (d < due.size()) {
      const uint64_t k = headKey(heads[0], due[d]);
      if (!next || before(due[d], k, next, nextKey)) from = 1, next = due[d], nextKey = k;
    }
    if (b < batch.size()) {
      const uint64_t k = batchAt == keyEdits_ ? batch[b].key : headKey(heads[1], batch[b].c);
      if (!next || before(batch[b].c, k, next, nextKey)) from = 3, next = batch[b].c, nextKey = k;
    }
    if (!phaseHeap_.empty()) {
      const Component* h = phaseHeap_.front().c;
      if (!next || before(h, headKey(heads[2], h), next, nextKey)) from = 2;
    }
    if (from < 0) break;
    if (from == 3) {
      if (b + 8 < batch.size()) __builtin_prefetch(batch[b + 8].c);
      if (b + 4 < batch.size()) __builtin_prefetch(batch[b + 4].c->go_);
      runWoken(*batch[b++].c);
      continue;
    }
    if (from == 1) {
      if (d + 8 < due.size()) __builtin_prefetch(due[d + 8]);
      if (d + 4 < due.size()) __builtin_prefetch(due[d + 4]->go_);
      Component& c = *due[d++];
      phaseCursor_ = &c;
      if (RunsNow(c)) Guarded(log_, "OnInterval", [&] { c.OnInterval(); });
      continue;
    }
    if (from == 2) {
      std::pop_heap(phaseHeap_.begin(), phaseHeap_.end(), later);
      Component& c = *phaseHeap_.back().c;
      phaseHeap_.pop_back();
      runWoken(c);
      continue;
    }
    if (i + 8 < list.size()) __builtin_prefetch(list[i + 8].c);
    if (i + 4 < list.size()) __builtin_prefetch(list[i + 4].c->go_);
    Component& c = *list[i++].c;  // (a restart inside the pass empties the list: checked above)
    phaseCursor_ = &c;
    if (c.started_ && c.live_) {
      if (hook == 0) Guarded(log_, what, [&] { c.OnFrame(); });
      else Guarded(log_, what, [&] { c.OnAfterFrame(); });
    }
  }
  phaseHook_ = -1;
  phaseCursor_ = nullptr;
  for (Component* c : notYet) Wake(*c, hook);
  notYet.clear();
}

void World::RunPhysics() {
  accumulatorUs_ += std::llround(double(dt_) * 1e6);
  int steps = 0;
  while (accumulatorUs_ >= kStepUs) {
    if (steps == kMaxPhysicsStepsPerFrame) {  // too far behind: drop the whole steps left
      accumulatorUs_ %= kStepUs;
      break;
    }
    accumulatorUs_ -= kStepUs;
    ++steps;
    ++physicsSteps_;
    dt_ = kPhysicsStep;
    phase_ = Phase::Physics;
    RunPhysicsPass();
    phase_ = Phase::PhysicsRoutines;
    RunRoutines(Phase::PhysicsRoutines);
    ++physicsResumePhases_;
    phase_ = Phase::Physics;
    Guarded(log_, "trigger checks", [&] { physics::CheckTriggers(*this); });
  }
}

void World::RunPhysicsPass() {
  // As the frame phases do: the hook list and the woken, in scene order; one woken again before
  // its place comes runs in this step, one woken after it in the next.
  auto later = [](const Due& a, const Due& b) { return OrderLess(b.c, a.c); };
  phaseHeap_.clear();
  for (Component* c : woken_[2]) {
    c->woken_ &= uint8_t(~4);
    phaseHeap_.push_back({c, false});
  }
  woken_[2].clear();
  std::make_heap(phaseHeap_.begin(), phaseHeap_.end(), later);
  phaseHook_ = 2;
  phaseCursor_ = nullptr;
  const auto& list = hookLists_[2].items;
  const Component* lastDue = nullptr;
  std::vector<Component*>& notYet = phaseWait_;  // woken before they started: their turn comes later
  notYet.clear();
  for (size_t i = 0;;) {
    const Component* next = i < list.size() ? list[i].c : nullptr;
    const bool woken = !phaseHeap_.empty() && (!next || OrderLess(phaseHeap_.front().c, next));
    if (!woken && !next) break;
    Component* c;
    if (woken) {
      std::pop_heap(phaseHeap_.begin(), phaseHeap_.end(), later);
      c = phaseHeap_.back().c;
      phaseHeap_.pop_back();
      if (c == lastDue) continue;  // woken twice for this step
      lastDue = c;
      if (c->live_ && !c->started_) notYet.push_back(c);
    } else {
      c = list[i++].c;
    }
    phaseCursor_ = c;
    if (c->started_ && c->live_) Guarded(log_, "OnPhysicsStep", [&] { c->OnPhysicsStep(); });
  }
  phaseHook_ = -1;
  phaseCursor_ = nullptr;
  for (Component* c : notYet) Wake(*c, 2);
  notYet.clear();
}

void World::RunPointer() {
  auto send = [&](GameObject& g, void (Component::*fn)()) {
    std::vector<Ref<Component>> targets;
    for (auto& c : g.components_) targets.emplace_back(c.get());
    for (auto& r : targets)
      if (Component* c = r.get(); c && c->live_)
        Guarded(log_, "pointer", [&] { (c->*fn)(); });
  };
  if (input_.pressed) {
    uiPress_.reset();
    pointerPress_.reset();
    if (Button* b = ui::ButtonAt(*this, input_.pointer)) {
      uiPress_ = b;
    } else if (Camera* cam = mainCamera()) {
      RaycastHit hit;
      if (physics::Raycast(*this, cam->ScreenPointToRay(input_.pointer), hit) && hit.gameObject) {
        pointerPress_ = hit.gameObject;
        send(*hit.gameObject, &Component::OnPointerDown);
      }
    }
  }
  if (input_.released) {
    if (Button* b = uiPress_.get(); b && ui::ButtonAt(*this, input_.pointer) == b)
      Guarded(log_, "button click", [&] { b->Click(); });
    uiPress_.reset();
    if (GameObject* g = pointerPress_.get()) send(*g, &Component::OnPointerUp);
    pointerPress_.reset();
  }
}

void World::EndOfFrame() {
  // delayed destroys that are due
  for (size_t i = 0; i < delayedDestroys_.size();) {
    if (time_ + kTimeSlack >= delayedDestroys_[i].due) {
      if (GameObject* g = delayedDestroys_[i].obj.get()) Destroy(g);
      delayedDestroys_.erase(delayedDestroys_.begin() + long(i));
    } else {
      ++i;
    }
  }
  // queued destroys; OnDestroyed may queue more, which go in this same pass
  for (size_t i = 0; i < destroyQueue_.size(); ++i)
    if (GameObject* g = destroyQueue_[i].get()) DestroyNow(*g);
  destroyQueue_.clear();
  // component removals
  for (size_t i = 0; i < removalQueue_.size(); ++i) {
    Component* c = removalQueue_[i].get();
    if (!c) continue;
    GameObject& g = *c->go_;
    RefreshLive(*c);
    StopRoutines(*c);
    if (c->created_) Guarded(log_, "OnDestroyed", [&] { c->OnDestroyed(); });
    StopRoutines(*c);
    c->life_->alive = false;
    auto it = std::find_if(g.components_.begin(), g.components_.end(),
                           [&](auto& p) { return p.get() == c; });
    Unlist(*c);
    if (it != g.components_.end()) {
      deadComponents_.push_back(std::move(*it));
      g.components_.erase(it);
    }
  }
  removalQueue_.clear();
  // a pending scene load
  if (pendingScene_ >= 0) {
    int next = pendingScene_;
    pendingScene_ = -1;
    std::vector<GameObject*> old;
    for (GameObject* r : roots_)
      if (!r->persistent_) old.push_back(r);
    for (GameObject* r : old) DestroyNow(*r);
    destroyQueue_.clear();
    delayedDestroys_.erase(std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(),
                                          [](const Delayed& d) { return !d.obj; }),
                           delayedDestroys_.end());
    uiPress_.reset();
    pointerPress_.reset();
    activeScene_ = next;
    SceneBuilder build = scenes_[next];
    BeginBuild();
    Guarded(log_, "scene build", [&] { build(*this); });
    EndBuild();
  }
}

void World::FreeGraveyard() {
  if (deadObjects_.empty() && deadComponents_.empty()) return;
  SettleListsOfTheDead();  // no list may point at what is freed now
  for (auto& q : woken_)
    q.erase(std::remove_if(q.begin(), q.end(), [](Component* c) { return !c->life_->alive; }), q.end());
  // Freeing may run destructors that queue nothing we rely on; move out first.
  auto objs = std::move(deadObjects_);
  auto comps = std::move(deadComponents_);
  deadObjects_.clear();
  deadComponents_.clear();
  comps.clear();
  objs.clear();
  if (objectHoles_ * 4 >= objects_.size()) CompactObjects();
}

void World::Pause(bool p) {
  MakeActive();
  ++busy_;
  paused_ = p;
  audio_->Pause(p);
  for (Component* c : CallsTo(Component::kCallsOnPause)) {
    if (!c->life_->alive) continue;
    Guarded(log_, "OnPause", [&] { c->OnPause(p); });
  }
  if (p) prefs_->Flush();
  --busy_;
}

void World::Quit() {
  MakeActive();
  ++busy_;
  for (Component* c : CallsTo(Component::kCallsOnQuit)) {
    if (!c->life_->alive) continue;
    Guarded(log_, "OnQuit", [&] { c->OnQuit(); });
  }
  // Quitting destroys every object like a scene unload does, so components let go of what they
  // published (manager instances) and a later Launch in the same process starts clean.
  TearDownAll(true);
  audio_->Stop();
  prefs_->Commit();
  time_ = 0;
  frame_ = 0;
  dt_ = 0;
  accumulatorUs_ = 0;
  pendingScene_ = -1;
  activeScene_ = -1;
  paused_ = false;
  --busy_;
}

void World::TearDownAll(bool callbacks) {
  deadObjects_.reserve(deadObjects_.size() + objects_.size() - objectHoles_);  // no doubling on a big board
  if (callbacks) {
    std::vector<GameObject*> all = roots_;
    tearingAllDown_ = true;
    for (GameObject* r : all) DestroyNow(*r);
    tearingAllDown_ = false;
  }
  for (auto& r : routines_) KillRoutine(*r);
  if (routineIter_ == 0) CompactRoutines();
  tweens_->Clear();
  for (auto& g : objects_) {
    if (!g) continue;
    g->dying_ = g->marked_ = true;
    for (auto& c : g->components_) {
      c->live_ = false;
      c->life_->alive = false;
    }
    g->life_->alive = false;
    deadObjects_.push_back(std::move(g));
  }
  objects_.clear();
  objectHoles_ = 0;
  roots_.clear();
  orderHead_ = orderTail_ = nullptr;
  for (auto& l : hookLists_) {
    l.items.clear();
    l.pending.clear();
    l.stale = l.goneAll = false;
    l.gone.clear();
  }
  findCache_.clear();
  findSlots_.clear();
  cachesOfKind_.clear();
  ++cachesGen_;
  (void)CachedFind<QuitOrPauseCalls>(true);
  startCandidates_.clear();
  intervalGroups_.clear();
  for (auto& q : woken_) q.clear();
  pendingCreate_.clear();
  destroyQueue_.clear();
  delayedDestroys_.clear();
  removalQueue_.clear();
  uiPress_.reset();
  pointerPress_.reset();
}

// ---- routines ----

RoutineHandle World::StartRoutine(Component& owner, Routine r) {
  if (!r.valid()) return {};
  if (!owner.isActiveAndEnabled()) {
    log_.Warning("A routine could not start: '" + (owner.go_ ? owner.go_->name() : std::string("?")) +
                 "' is inactive or its component disabled");
    return {};
  }
  if (owner.go_) owner.go_->teardownCalls_ = true;  // its teardown stops routines
  auto s = std::make_unique<RoutineState>();
  s->id = nextRoutineId_++;
  s->owner = &owner;
  s->ownerLife = owner.life_;
  s->top = r.release();
  RoutineState& st = *s;
  routines_.push_back(std::move(s));
  ResumeRoutine(st, st.top);
  if (st.dead) {
    if (routineIter_ == 0) CompactRoutines();
    return {};
  }
  return RoutineHandle{st.id};
}

void World::StopRoutine(RoutineHandle h) {
  if (!h) return;
  for (auto& r : routines_)
    if (r->id == h.id) KillRoutine(*r);
  if (routineIter_ == 0) CompactRoutines();
}

void World::StopRoutines(const Component& owner) {
  bool any = false;
  for (auto& r : routines_)
    if (r->owner == &owner && !r->dead) {
      KillRoutine(*r);
      any = true;
    }
  if (any && routineIter_ == 0) CompactRoutines();
}

bool World::IsRoutineRunning(RoutineHandle h) const {
  for (auto& r : routines_)
    if (r->id == h.id) return !r->dead;
  return false;
}

int World::routineCount() const {
  int n = 0;
  for (auto& r : routines_)
    if (!r->dead) ++n;
  return n;
}

void World::KillRoutine(RoutineState& s) {
  s.dead = true;
  if (s.running || !s.top) return;  // a running frame is destroyed when it suspends
  Routine::Handle h = std::exchange(s.top, {});
  h.destroy();
}

void World::CompactRoutines() {
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](const std::unique_ptr<RoutineState>& r) {
                                   return r->dead && !r->running && !r->top;
                                 }),
                  routines_.end());
}

namespace {
Routine::Handle Leaf(Routine::Handle h) {
  while (h.promise().wait.kind == WaitKind::Child && h.promise().wait.child &&
         !h.promise().wait.child.done())
    h = h.promise().wait.child;
  return h;
}
}  // namespace

void World::ResumeRoutine(RoutineState& s, Routine::Handle h) {
  s.running = true;
  h.resume();
  s.running = false;
  if (s.top.done()) {
    if (auto e = s.top.promise().error) log_.Error("Routine error: " + What(e));
    KillRoutine(s);
    return;
  }
  if (s.dead) {  // stopped while it ran
    KillRoutine(s);
    return;
  }
  StampWait(s.top);
}

void World::StampWait(Routine::Handle top) {
  Routine::Wait& w = Leaf(top).promise().wait;
  if (w.stamped) return;
  w.stamped = true;
  w.frame = frame_;
  w.inRoutinePhase = phase_ == Phase::Routines;
  w.physicsPhase = physicsResumePhases_ + (phase_ == Phase::PhysicsRoutines ? 1 : 0);
  if (w.kind == WaitKind::Seconds) w.seconds = time_ + w.seconds;
}

bool World::RoutineReady(RoutineState& s, Phase phase) {
  Routine::Wait& w = Leaf(s.top).promise().wait;
  bool laterThanSuspend = frame_ > w.frame || !w.inRoutinePhase;
  switch (w.kind) {
    case WaitKind::PhysicsStep:
      return phase == Phase::PhysicsRoutines && physicsResumePhases_ >= w.physicsPhase;
    case WaitKind::NextFrame:
    case WaitKind::None:
    case WaitKind::Child:
      return phase == Phase::Routines && frame_ > w.frame;
    case WaitKind::Seconds:
      return phase == Phase::Routines && laterThanSuspend && time_ + kTimeSlack >= w.seconds;
    case WaitKind::Until: {
      if (phase != Phase::Routines || !laterThanSuspend) return false;
      bool ok = false;
      try {
        ok = !w.until || w.until();
      } catch (...) {
        log_.Error("Routine error: " + What(std::current_exception()));
        KillRoutine(s);
        return false;
      }
      return ok;
    }
  }
  return false;
}

void World::RunRoutines(Phase phase) {
  ++routineIter_;
  size_t n = routines_.size();  // routines started during this pass wait for the next one
  for (size_t i = 0; i < n && i < routines_.size(); ++i) {
    RoutineState& s = *routines_[i];
    if (s.dead || s.running || !s.top) continue;
    if (!s.ownerLife->alive || !s.owner->live_) {
      KillRoutine(s);
      continue;
    }
    if (RoutineReady(s, phase) && !s.dead) {
      Routine::Handle leaf = Leaf(s.top);
      leaf.promise().wait = Routine::Wait{};
      ResumeRoutine(s, leaf);
    }
  }
  if (--routineIter_ == 0) CompactRoutines();
}

}  // namespace engine
