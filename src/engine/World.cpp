#include "engine/World.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/Camera.h"
#include "engine/Physics.h"
#include "engine/Tween.h"
#include "engine/UI.h"

namespace engine {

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

World::World(WorldOptions o)
    : options_(o),
      prefs_(std::make_shared<MemoryPrefs>()),
      clock_(std::make_shared<ManualClock>()),
      random_(o.seed),
      tweens_(std::make_unique<TweenRunner>(*this)),
      audio_(std::make_unique<Audio>(&prefs_)) {}

World::~World() {
  ++busy_;
  for (auto& r : routines_) {
    r->running = false;
    KillRoutine(*r);
  }
  routines_.clear();
  tweens_->Clear();
  order_.clear();
  for (auto& list : hookOrder_) list.clear();
  roots_.clear();
  objects_.clear();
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

int World::objectCount() const {
  int n = 0;
  for (auto& o : objects_)
    if (o->life_->alive) ++n;
  return n;
}

// ---- objects ----

GameObject* World::CreateObject(std::string name, Transform* parent) {
  auto g = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* raw = g.get();
  raw->slot_ = objects_.size();
  objects_.push_back(std::move(g));
  if (parent) {
    raw->transform_.parent_ = parent;
    raw->transform_.Touch();
    parent->children_.push_back(&raw->transform_);
    raw->activeInHierarchy_ = parent->gameObject().activeInHierarchy();
  } else {
    roots_.push_back(raw);
  }
  orderDirty_ = true;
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
  orderDirty_ = true;
  InvalidateFinds(c, false);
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
  if (want && !c.started_) startsPending_ = true;
  if (want) {
    Guarded(log_, "OnEnabled", [&] { c.OnEnabled(); });
  } else {
    StopRoutines(c);
    Guarded(log_, "OnDisabled", [&] { c.OnDisabled(); });
  }
}

void World::OnActiveChanged(GameObject& g) {
  for (auto& c : g.components_) InvalidateFinds(*c, true);
  // Index loop: a callback may add components to this object.
  for (size_t i = 0; i < g.components_.size(); ++i) RefreshLive(*g.components_[i]);
}

void World::QueueRemoval(Component& c) {
  if (c.removing_ || !c.life_->alive) return;
  c.removing_ = true;
  InvalidateFinds(c, false);
  removalQueue_.push_back(&c);
}

void World::DetachFromParent(GameObject& g) {
  Transform& t = g.transform_;
  if (t.parent_) {
    auto& l = t.parent_->children_;
    l.erase(std::remove(l.begin(), l.end(), &t), l.end());
    t.parent_ = nullptr;
    t.Touch();
  } else {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), &g), roots_.end());
  }
  orderDirty_ = true;
}

void World::Destroy(GameObject* g, float delay) {
  if (!g || g->destroyed()) return;
  if (delay > 0) {
    delayedDestroys_.push_back({g, time_ + delay});
    return;
  }
  g->marked_ = true;
  InvalidateFinds(*g, false);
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
  auto tearDown = [&](const std::vector<GameObject*>& objs) {
    for (GameObject* g : objs) {
      g->dying_ = true;
      g->marked_ = true;
    }
    for (GameObject* g : objs) InvalidateFinds(*g, false);  // later finds skip the dying
    for (GameObject* g : objs) {
      for (size_t i = 0; i < g->components_.size(); ++i) {
        Component& c = *g->components_[i];
        RefreshLive(c);  // the object is dying: OnDisabled if it was enabled
        StopRoutines(c);
        if (c.created_) Guarded(log_, "OnDestroyed", [&] { c.OnDestroyed(); });
      }
    }
  };
  std::vector<GameObject*> list;
  Walk::Run(root, list);
  tearDown(list);
  // The callbacks may have put new children under the dying objects or moved some out. New
  // ones go the same way; moved ones are cut loose, so nothing alive points into freed memory.
  for (;;) {
    std::vector<GameObject*> now, fresh;
    for (GameObject* g : list)
      if (IsTopOfDying(*g)) Walk::Run(*g, now);
    for (GameObject* g : now)
      if (!g->dying_) fresh.push_back(g);
    if (fresh.empty()) break;
    tearDown(fresh);
    list.insert(list.end(), fresh.begin(), fresh.end());
  }
  for (GameObject* g : list)
    if (IsTopOfDying(*g)) DetachFromParent(*g);
  for (GameObject* g : list) {
    for (auto& c : g->components_) {
      StopRoutines(*c);  // anything started from OnDestroyed
      c->life_->alive = false;
    }
    g->life_->alive = false;
    size_t slot = g->slot_;
    std::unique_ptr<GameObject> owned = std::move(objects_[slot]);
    if (slot + 1 != objects_.size()) {
      objects_[slot] = std::move(objects_.back());
      objects_[slot]->slot_ = slot;
    }
    objects_.pop_back();
    deadObjects_.push_back(std::move(owned));
  }
  orderDirty_ = true;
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

void World::InvalidateFinds(Component& c, bool activeOnly) {
  if (validFinds_ == 0) return;
  for (int k = 0; k < (activeOnly ? 1 : 2); ++k)
    for (auto& [type, e] : findCache_[k])
      if (e.valid && e.cast(&c)) {
        e.valid = false;
        --validFinds_;
      }
}

void World::InvalidateFinds(GameObject& g, bool activeOnly) {
  if (validFinds_ == 0) return;
  for (auto& c : g.components_) InvalidateFinds(*c, activeOnly);
  for (Transform* ch : g.transform_.children_) InvalidateFinds(ch->gameObject(), activeOnly);
}

void World::InvalidateAllFinds() {
  for (auto& cache : findCache_)
    for (auto& [type, e] : cache) e.valid = false;
  validFinds_ = 0;
}

std::vector<Component*> World::AllComponents() const {
  std::vector<Component*> out;
  Visit(true, [&](GameObject& g) {
    for (auto& c : g.components_)
      if (c->created_ && c->life_->alive) out.push_back(c.get());
  });
  return out;
}

void World::RebuildOrder() {
  order_.clear();
  for (auto& list : hookOrder_) list.clear();
  Visit(true, [&](GameObject& g) {
    for (auto& c : g.components_) {
      order_.push_back(c.get());
      for (int h = 0; h < 3; ++h)
        if (c->hooks_ & (1 << h)) hookOrder_[h].push_back(c.get());
    }
  });
  orderDirty_ = false;
  startsPending_ = true;
}

// ---- scenes ----

void World::RegisterScene(int buildIndex, SceneBuilder b) { scenes_[buildIndex] = std::move(b); }

void World::Launch(int buildIndex) {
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
  if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
  ++busy_;
  prefs_->BeginFrame();  // the store keeps this frame's writes together until EndFrame
  // 1. time
  ++frame_;
  time_ += dt;
  dt_ = dt;
  clock_->Advance(dt);
  audio_->Frame(time_);
  if (orderDirty_) RebuildOrder();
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
  ForEachLiveWith(0, [&](Component& c) { Guarded(log_, "OnFrame", [&] { c.OnFrame(); }); });
  // 6. routines
  phase_ = Phase::Routines;
  RunRoutines(Phase::Routines);
  // 7. tweens
  phase_ = Phase::Tweens;
  Guarded(log_, "tweens", [&] { tweens_->Update(dt); });
  // 8. after frame
  phase_ = Phase::AfterFrame;
  ForEachLiveWith(1, [&](Component& c) { Guarded(log_, "OnAfterFrame", [&] { c.OnAfterFrame(); }); });
  // 9. end of frame
  phase_ = Phase::End;
  EndOfFrame();
  input_.pressed = input_.released = input_.back = false;
  phase_ = Phase::Idle;
  if (--busy_ == 0) FreeGraveyard();
  prefs_->EndFrame();
}

void World::RunStarts() {
  // Scanned only when something may be waiting: new components (the order was rebuilt) or a
  // component that became active and enabled without having started.
  if (!startsPending_) return;
  startsPending_ = false;
  for (size_t i = 0; i < order_.size(); ++i) {
    Component* c = order_[i];
    if (c->started_ || !c->live_) continue;
    c->started_ = true;
    Guarded(log_, "OnStart", [&] { c->OnStart(); });
  }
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
    ForEachLiveWith(2, [&](Component& c) { Guarded(log_, "OnPhysicsStep", [&] { c.OnPhysicsStep(); }); });
    phase_ = Phase::PhysicsRoutines;
    RunRoutines(Phase::PhysicsRoutines);
    ++physicsResumePhases_;
    phase_ = Phase::Physics;
    Guarded(log_, "trigger checks", [&] { physics::CheckTriggers(*this); });
  }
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
    InvalidateFinds(*c, false);
    if (it != g.components_.end()) {
      deadComponents_.push_back(std::move(*it));
      g.components_.erase(it);
    }
    orderDirty_ = true;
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
  order_.clear();
  for (auto& list : hookOrder_) list.clear();
  orderDirty_ = true;
  // Freeing may run destructors that queue nothing we rely on; move out first.
  auto objs = std::move(deadObjects_);
  auto comps = std::move(deadComponents_);
  deadObjects_.clear();
  deadComponents_.clear();
  comps.clear();
  objs.clear();
}

void World::Pause(bool p) {
  ++busy_;
  paused_ = p;
  audio_->Pause(p);
  for (Component* c : AllComponents()) {
    if (!c->life_->alive) continue;
    Guarded(log_, "OnPause", [&] { c->OnPause(p); });
  }
  if (p) prefs_->Flush();
  --busy_;
}

void World::Quit() {
  ++busy_;
  for (Component* c : AllComponents()) {
    if (!c->life_->alive) continue;
    Guarded(log_, "OnQuit", [&] { c->OnQuit(); });
  }
  // Quitting destroys every object like a scene unload does, so components let go of what they
  // published (manager instances) and a later Launch in the same process starts clean.
  TearDownAll(true);
  audio_->Stop();
  prefs_->Flush();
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
  if (callbacks) {
    std::vector<GameObject*> all = roots_;
    for (GameObject* r : all) DestroyNow(*r);
  }
  for (auto& r : routines_) KillRoutine(*r);
  if (routineIter_ == 0) CompactRoutines();
  tweens_->Clear();
  for (auto& g : objects_) {
    g->dying_ = g->marked_ = true;
    for (auto& c : g->components_) {
      c->live_ = false;
      c->life_->alive = false;
    }
    g->life_->alive = false;
    deadObjects_.push_back(std::move(g));
  }
  objects_.clear();
  roots_.clear();
  order_.clear();
  for (auto& list : hookOrder_) list.clear();
  orderDirty_ = true;
  InvalidateAllFinds();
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
