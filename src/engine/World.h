#pragma once
// The World: owns every object, runs the frame loop with its fixed physics step, builds and
// replaces scenes, and holds the services (preferences, clock, random source, log, input).
// The order of a frame is written in Component.h.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Registry.h"
#include "engine/Routine.h"

namespace engine {

class Camera;
class TweenRunner;
class Button;

struct WorldOptions {
  glm::ivec2 screen{540, 960};
  uint64_t seed = 1;
};

class World;
using SceneBuilder = std::function<void(World&)>;

// A template: a function that builds an object tree and returns its root.
class Prefab {
 public:
  Prefab(std::string name, std::function<GameObject*(World&)> build)
      : name_(std::move(name)), build_(std::move(build)) {}
  const std::string& name() const { return name_; }
  GameObject* Build(World& w) const { return build_ ? build_(w) : nullptr; }

 private:
  std::string name_;
  std::function<GameObject*(World&)> build_;
};
using PrefabRef = std::shared_ptr<Prefab>;

class World {
 public:
  explicit World(WorldOptions = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // services (all replaceable for tests)
  Prefs& prefs() { return *prefs_; }
  std::shared_ptr<Prefs> prefsPtr() const { return prefs_; }
  void setPrefs(std::shared_ptr<Prefs>);
  Clock& clock() { return *clock_; }
  void setClock(std::shared_ptr<Clock>);
  Random& random() { return random_; }
  DebugLog& log() { return log_; }
  Input& input() { return input_; }
  const Input& input() const { return input_; }
  TweenRunner& tweens() { return *tweens_; }
  Audio& audio() { return *audio_; }  // silent until the app gives it an output
  glm::ivec2 screenSize() const { return options_.screen; }

  // the managers this world holds (engine/Registry.h)
  template <class T>
  T* Get() const { return registry_.Get<T>(); }
  Registry& registry() { return registry_; }
  // The world that runs now: the last one built, launched, stepped or quit; nullptr once it is gone.
  static World* Active();
  void MakeActive();  // this world runs now (Launch, Step, Pause and Quit say so themselves)
  void setScreenSize(glm::ivec2 s);  // every UI element is laid out again

  // time
  float deltaTime() const { return dt_; }
  double time() const { return time_; }
  uint64_t frameCount() const { return frame_; }
  static constexpr float kPhysicsStep = 0.02f;
  static constexpr int kMaxPhysicsStepsPerFrame = 10;
  uint64_t physicsStepCount() const { return physicsSteps_; }

  // scenes
  void RegisterScene(int buildIndex, SceneBuilder);
  // Builds the scene now: OnCreate for all its objects, OnStart before the first frame.
  void Launch(int buildIndex);
  void LoadScene(int buildIndex);  // at the end of this frame
  void ReloadScene();              // the active one, at the end of this frame
  int activeScene() const { return activeScene_; }
  void DontDestroyOnLoad(GameObject*);  // made a root if it is not one

  // the loop
  void Step(float dt);
  void Pause(bool paused);  // OnPause to every component, then the store is flushed (pausing)
  bool paused() const { return paused_; }
  // OnQuit to every component, every object torn down (persistent ones too), the store committed.
  // Launch afterwards starts a fresh run (time and frame count from zero).
  void Quit();
  bool quitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }

  // objects
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  // The instance's root is placed at pos/rot (world) under parent.
  GameObject* Instantiate(const PrefabRef&, glm::vec3 pos, glm::quat rot, Transform* parent = nullptr);
  // The instance keeps the template's local placement under parent.
  GameObject* Instantiate(const PrefabRef&, Transform* parent = nullptr);
  void Destroy(GameObject*, float delaySeconds = 0);
  void Destroy(Component*);  // same as RemoveComponent: end of frame
  void DestroyImmediate(GameObject*);
  // "Root/Child/...": the first segment names a root, the rest children. Inactive objects
  // are found too; objects marked for destruction are not.
  GameObject* Find(std::string_view path) const;

  // Results are kept per type and updated with every change (objects, components, parents,
  // activity), so managers may look each other up every frame.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    const auto& items = CachedFind<T>(includeInactive);
    return items.empty() ? nullptr : static_cast<T*>(items.front().item);
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    const auto& items = CachedFind<T>(includeInactive);
    std::vector<T*> out;
    out.reserve(items.size());
    for (const Listed& l : items) out.push_back(static_cast<T*>(l.item));
    return out;
  }
  // The same objects without a copy; f must not add, remove or (de)activate anything.
  template <class T, class F>
  void ForEachObjectOfType(F&& f, bool includeInactive = false) const {
    for (const Listed& l : CachedFind<T>(includeInactive)) f(static_cast<T*>(l.item));
  }
  // Whether any of them passes pred, looked at in find order until one does; no copy.
  template <class T, class P>
  bool AnyObjectOfType(P&& pred, bool includeInactive = false) const {
    for (const Listed& l : CachedFind<T>(includeInactive))
      if (pred(static_cast<T*>(l.item))) return true;
    return false;
  }
  // Grows whenever the objects of that kind (and, active-only, their activity) change: derived
  // indexes rebuild on it.
  template <class T>
  uint64_t FindVersion(bool includeInactive = false) const {
    (void)CachedFind<T>(includeInactive);
    return findSlots_[KindOf<T>() * 2 + (includeInactive ? 1 : 0)]->list.version;
  }
  // What the physics keeps between steps (the trigger index); owned here so it ends with the world.
  std::shared_ptr<void>& physicsState() { return physicsState_; }
  const std::vector<GameObject*>& roots() const { return roots_; }
  int objectCount() const;  // live objects
  // The first enabled camera on an active object named "Main Camera", else the first one.
  Camera* mainCamera() const;

  // Calls c's on-demand hook (0: OnFrame, 1: OnAfterFrame, 2: OnPhysicsStep) in this frame's (or
  // step's) pass if c's place in it is still to come, else in the next one (see Component::WakeAfterFrame).
  void Wake(Component& c, int hook);

  // Routine bookkeeping (used by Component).
  RoutineHandle StartRoutine(Component& owner, Routine r);
  void StopRoutine(RoutineHandle);
  void StopRoutines(const Component& owner);
  bool IsRoutineRunning(RoutineHandle) const;
  int routineCount() const;

 private:
  friend class GameObject;
  friend class Transform;
  friend class Component;

  struct RoutineState {
    uint64_t id = 0;
    Component* owner = nullptr;
    Life ownerLife;
    Routine::Handle top;
    bool running = false;
    bool dead = false;
  };
  enum class Phase { Idle, Start, Physics, PhysicsRoutines, Pointer, Frame, Routines, Tweens, AfterFrame, End };

  // Depth-first over live objects in scene order; skips inactive subtrees unless asked.
  template <class F>
  void Visit(bool includeInactive, F&& f) const {
    for (GameObject* r : roots_) VisitFrom(*r, includeInactive, f);
  }
  template <class F>
  static void VisitFrom(GameObject& g, bool includeInactive, F& f) {
    if (g.destroyed() || (!includeInactive && !g.activeInHierarchy())) return;
    f(g);
    for (Transform* ch : g.transform().children_) VisitFrom(ch->gameObject(), includeInactive, f);
  }

  // hooks from GameObject / Component / Transform
  void OnComponentAttached(Component&);
  void RefreshLive(Component&);        // deliver OnEnabled/OnDisabled to match state
  void OnActiveChanged(GameObject&);   // subtree's activeInHierarchy changed
  void OnHierarchyChanged(GameObject& moved);  // re-parented or re-ordered (already relinked)

  // ---- scene order, kept up to date by every change instead of walked for ----
  // Every object sits in one list in scene order (depth-first, roots in order, children in
  // sibling order) with a key that grows along the list, so two components compare at once.
  // The per-frame hook lists and the find caches are sorted vectors of components: a change
  // marks a list stale or queues the component, and the list is settled (stale entries dropped,
  // queued ones merged in) before it is next read. A component's stamp grows whenever it leaves
  // or moves, which makes every entry made before stale.
  struct Listed {
    Component* c;
    void* item;      // the component as the list's kind (find caches)
    uint32_t stamp;  // c->listStamp_ when listed
  };
  struct OrderedList {
    std::vector<Listed> items;    // scene order
    std::vector<Listed> pending;  // merged in at the next settle
    bool stale = false;           // some items may have to go
    bool activeOnly = false;      // find caches of active objects only
    bool hookList = false;        // per-frame hook list (keeps components being removed)
    // The components whose entries may have gone stale since the last filtering settle: the filter
    // looks only at theirs instead of reading every entry's component (a cache miss each in a long
    // list). goneAll: too many of them, or some never named (a scene torn down whole).
    std::vector<const Component*> gone;
    bool goneAll = false;
    uint64_t version = 0;         // grows whenever items change
  };
  static bool OrderLess(const Component* a, const Component* b);
  static void MayHaveGone(OrderedList&, const Component&);  // marks the list stale
  bool Keep(const OrderedList&, const Listed&) const;
  void Settle(OrderedList&, bool filter = true) const;  // filter: drop what went stale
  void SettleListsOfTheDead();  // only the lists that can point at the graveyard's components
  static GameObject* LastInSubtree(GameObject* g);
  // first's subtree, as a block; fresh: objects just made, not yet in the order
  void LinkAfter(GameObject* pred, GameObject& first, bool fresh = false);
  void Unlink(GameObject& first);                        // first's subtree
  void Relabel();
  void Relist(Component&, bool fresh);  // (re)enters its lists at its present place
  void Unlist(Component&);    // leaves every list
  void ListSubtree(GameObject&, bool parentHidden);  // after a move: hidden state and places
  void HideSubtree(GameObject&);  // marked for destruction: out of every list

  // Find cache: one list per kind asked for, built by one walk at the first query and kept up to
  // date afterwards.
  template <class T>
  static void* CastTo(Component* c) {
    T* t = dynamic_cast<T*>(c);
    return t ? static_cast<void*>(t) : nullptr;
  }
  struct FindCache {
    void* (*cast)(Component*) = nullptr;  // non-null when the component is of the kind
    OrderedList list;
    bool holdsFreed = false;  // while the graveyard is freed: may list a component going now
  };
  template <class T>
  const std::vector<Listed>& CachedFind(bool includeInactive) const {
    const size_t slot = KindOf<T>() * 2 + (includeInactive ? 1 : 0);
    if (slot >= findSlots_.size()) findSlots_.resize(slot + 1, nullptr);
    FindCache* found = findSlots_[slot];
    const bool fresh = !found;
    if (fresh) found = findSlots_[slot] = &findCache_.emplace_back();
    FindCache& e = *found;
    if (fresh) {
      e.cast = &CastTo<T>;
      e.list.activeOnly = !includeInactive;
      cachesOfKind_.clear();  // the kinds' memo of matching caches is out of date
      ++cachesGen_;
      Visit(includeInactive, [&](GameObject& g) {
        for (auto& c : g.components_)
          if (!c->removing_)
            if (void* p = CastTo<T>(c.get())) e.list.items.push_back({c.get(), p, c->listStamp_});
      });
    } else if (e.list.stale || !e.list.pending.empty()) {
      Settle(e.list);
    }
    return e.list.items;
  }
  // The caches a component of this concrete kind belongs to.
  const std::vector<FindCache*>& CachesFor(Component& c) const;
  // Marks its caches (the active-only ones, or all) stale and/or queues it there.
  void TouchCaches(Component& c, bool activeOnly, bool stale, bool queue);
  void QueueRemoval(Component&);
  void DetachFromParent(GameObject&);

  void BeginBuild() { ++buildDepth_; }
  void EndBuild();
  void RunStarts();
  void RunPhysics();
  void RunPhysicsPass();  // one step's OnPhysicsStep calls: the hook list merged with the woken
  void RunPointer();
  void RunRoutines(Phase);
  bool RoutineReady(RoutineState&, Phase);
  void ResumeRoutine(RoutineState&, Routine::Handle);
  void StampWait(Routine::Handle top);
  void KillRoutine(RoutineState&);
  void CompactRoutines();
  void EndOfFrame();
  void DestroyNow(GameObject&);
  void MarkDying(GameObject&);
  void CollectDying(GameObject&, std::vector<GameObject*>& out);
  void TearDownAll(bool callbacks);
  void FreeGraveyard();
  // The frame and after-frame phases: the hook list merged, in scene order, with the components
  // woken for the pass and (frame phase) those whose interval is up.
  void RunPhase(int hook);
  bool RunsNow(const Component& c) const {  // started, active and enabled, in the frame's scene
    return c.started_ && c.live_ && !(c.go_->hidden_ && frame_ >= c.go_->hiddenFrom_);
  }
  void JoinInterval(Component&);
  void LeaveInterval(Component&);
  std::vector<Component*> AllComponents() const;  // fresh, scene order, inactive too
  // The components that override OnQuit or OnPause, in scene order (inactive too): a find cache of
  // its own kind, kept up to date like the others, so quit and pause need no walk of the scene.
  struct QuitOrPauseCalls {};
  std::vector<Component*> CallsTo(uint8_t call) const;

  WorldOptions options_;
  std::shared_ptr<Prefs> prefs_;
  std::shared_ptr<Clock> clock_;
  Random random_;
  DebugLog log_;
  Input input_;
  Registry registry_;
  std::unique_ptr<TweenRunner> tweens_;
  std::unique_ptr<Audio> audio_;

  float dt_ = 0;
  double time_ = 0;
  uint64_t frame_ = 0;
  int64_t accumulatorUs_ = 0;
  uint64_t physicsSteps_ = 0;
  uint64_t physicsResumePhases_ = 0;
  Phase phase_ = Phase::Idle;
  bool paused_ = false;
  bool quitRequested_ = false;
  int busy_ = 0;  // nesting of Step/Launch/Quit: memory is freed only at the outermost end
  // The whole scene is being torn down (a quit): no frame runs before every list is emptied, so a
  // dying object's components are not taken out of the lists one by one; the find caches are all
  // marked stale instead, once per subtree, and drop whatever is hidden when next read.
  bool tearingAllDown_ = false;

  std::map<int, SceneBuilder> scenes_;
  int activeScene_ = -1;
  int pendingScene_ = -1;

  // Owned; slot_ = index. A destroyed object leaves a hole (no other object is touched), closed
  // up in bulk when the graveyard is freed and holes make a good part of the table.
  std::vector<std::unique_ptr<GameObject>> objects_;
  size_t objectHoles_ = 0;
  void CompactObjects();
  std::vector<GameObject*> roots_;
  GameObject* orderHead_ = nullptr;  // the scene-order list of objects
  GameObject* orderTail_ = nullptr;
  uint64_t treeEdits_ = 0;  // grows with every link and unlink in the scene order
  uint64_t keyEdits_ = 0;   // grows whenever objects already in the order get new keys (moved, spread anew)
  size_t orderCount_ = 0;
  // Per-frame hook lists (OnFrame / OnAfterFrame / OnPhysicsStep overriders), settled when a
  // frame starts: the frame's phases run over that snapshot.
  OrderedList hookLists_[3];
  std::vector<Ref<Component>> startCandidates_;  // became active and enabled, not started yet
  // Components counting toward OnInterval in step: the same interval, started counting in the
  // same frame, so one count serves them all.
  struct IntervalGroup {
    float seconds = 0;
    float counter = 0;
    std::vector<Component*> members;
  };
  std::vector<IntervalGroup> intervalGroups_;
  std::vector<Component*> woken_[3];  // woken for the next pass of hook 0 / 1 / 2
  struct Due {
    Component* c;
    bool interval;  // OnInterval rather than the hook
  };
  std::vector<Due> phaseHeap_;  // due in the running pass, soonest in scene order on top
  std::vector<Component*> phaseWait_;
  struct Keyed {
    uint64_t key;  // the object's orderKey_ when the pass began
    Component* c;
  };
  std::vector<Keyed> phaseBatch_;
  std::vector<uint64_t> phaseKeys_;  // the running pass's hook list entries' keys, read ahead
  std::vector<Component*> phaseDue_;
  int phaseHook_ = -1;          // the pass running (0, 1, 2) or -1
  const Component* phaseCursor_ = nullptr;  // the last one it called
  // A small number per kind asked for (the same in every World), so a find is an index.
  static size_t NextKind() {
    static size_t next = 0;
    return next++;
  }
  template <class T>
  static size_t KindOf() {
    static const size_t kind = NextKind();
    return kind;
  }
  std::shared_ptr<void> physicsState_;
  mutable std::deque<FindCache> findCache_;        // stable addresses
  mutable std::vector<FindCache*> findSlots_;      // [kind * 2 + includeInactive]
  // Keyed by the type's info object: hashing a pointer, not the type's name. (Should one type have
  // two such objects, it gets two equal entries.)
  mutable std::unordered_map<const std::type_info*, std::vector<FindCache*>> cachesOfKind_;
  mutable uint64_t cachesGen_ = 1;  // grows whenever cachesOfKind_ is cleared
  int buildDepth_ = 0;
  std::vector<Ref<Component>> pendingCreate_;
  std::vector<Ref<GameObject>> destroyQueue_;
  struct Delayed { Ref<GameObject> obj; double due; };
  std::vector<Delayed> delayedDestroys_;
  std::vector<Ref<Component>> removalQueue_;
  std::vector<std::unique_ptr<GameObject>> deadObjects_;
  std::vector<std::unique_ptr<Component>> deadComponents_;

  std::vector<std::unique_ptr<RoutineState>> routines_;
  uint64_t nextRoutineId_ = 1;
  int routineIter_ = 0;

  Ref<Button> uiPress_;
  Ref<GameObject> pointerPress_;
};

// A manager's `instance`: reads as the manager of its kind in the world that runs now, or nullptr.
template <class T>
struct Registered {
  T* get() const {
    World* w = World::Active();
    return w ? w->Get<T>() : nullptr;
  }
  operator T*() const { return get(); }  // NOLINT: reads like the pointer it stands for
  T* operator->() const { return get(); }
};

}  // namespace engine
