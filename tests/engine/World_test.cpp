#include "engine/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <string>
#include <vector>

namespace engine {
namespace {

// Records every callback into a shared journal as "name:Callback".
struct Probe : Component {
  Probe(std::vector<std::string>* j, std::string t) : journal(j), tag(std::move(t)) {}
  std::vector<std::string>* journal;
  std::string tag;
  int frames = 0, physics = 0;
  void Note(const char* what) {
    if (journal) journal->push_back(tag + ":" + what);
  }
  void OnCreate() override { Note("Create"); }
  void OnEnabled() override { Note("Enabled"); }
  void OnStart() override { Note("Start"); }
  void OnPhysicsStep() override { ++physics; }
  void OnFrame() override {
    ++frames;
    Note("Frame");
  }
  void OnAfterFrame() override { Note("AfterFrame"); }
  void OnDisabled() override { Note("Disabled"); }
  void OnDestroyed() override { Note("Destroyed"); }
};

Probe* AddProbe(GameObject* g, std::vector<std::string>& j, std::string tag) {
  return g->AddComponent<Probe>(&j, std::move(tag));
}

TEST(World, SceneCreatesEverythingBeforeAnyStartAndStartsBeforeFirstFrame) {
  World w;
  std::vector<std::string> j;
  w.RegisterScene(0, [&](World& world) {
    AddProbe(world.CreateObject("a"), j, "a");
    AddProbe(world.CreateObject("b"), j, "b");
  });
  w.Launch(0);
  EXPECT_EQ(j, (std::vector<std::string>{"a:Create", "b:Create", "a:Enabled", "b:Enabled"}));
  j.clear();
  w.Step(0.01f);
  EXPECT_EQ(j, (std::vector<std::string>{"a:Start", "b:Start", "a:Frame", "b:Frame", "a:AfterFrame",
                                         "b:AfterFrame"}));
}

TEST(World, TemplateBuilderSetsFieldsBeforeOnCreate) {
  struct Seen : Component {
    int value = 0, seenAtCreate = -1;
    void OnCreate() override { seenAtCreate = value; }
  };
  World w;
  auto prefab = std::make_shared<Prefab>("thing", [](World& world) {
    GameObject* g = world.CreateObject("thing");
    g->AddComponent<Seen>()->value = 7;
    return g;
  });
  GameObject* inst = w.Instantiate(prefab, {1, 2, 3}, Euler({0, 90, 0}));
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->GetComponent<Seen>()->seenAtCreate, 7);
  EXPECT_NEAR(inst->transform().position().y, 2, 1e-5);
  EXPECT_NEAR(inst->transform().eulerAngles().y, 90, 1e-3);
}

TEST(World, PhysicsStepsDependOnlyOnAccumulatedTime) {
  World w;
  std::vector<std::string> j;
  Probe* p = AddProbe(w.CreateObject("p"), j, "p");
  for (int i = 0; i < 60; ++i) w.Step(1.0f / 60);
  EXPECT_EQ(p->physics, 50);
  EXPECT_EQ(p->frames, 60);
  EXPECT_NEAR(w.time(), 1.0, 1e-5);

  // A long hitch runs at most 10 steps and drops the rest.
  w.Step(1.0f);
  EXPECT_EQ(p->physics, 60);
  w.Step(0.019f);
  EXPECT_EQ(p->physics, 60);
}

TEST(World, DeltaTimeReadsFixedStepInsidePhysics) {
  struct Dt : Component {
    float inPhysics = 0, inFrame = 0;
    void OnPhysicsStep() override { inPhysics = deltaTime(); }
    void OnFrame() override { inFrame = deltaTime(); }
  };
  World w;
  auto* d = w.CreateObject("d")->AddComponent<Dt>();
  w.Step(0.05f);
  EXPECT_FLOAT_EQ(d->inPhysics, World::kPhysicsStep);
  EXPECT_FLOAT_EQ(d->inFrame, 0.05f);
}

TEST(World, ComponentAddedDuringAFrameStartsNextFrame) {
  struct Spawner : Component {
    std::vector<std::string>* j;
    Probe* spawned = nullptr;
    void OnFrame() override {
      if (!spawned) spawned = AddProbe(world().CreateObject("late"), *j, "late");
    }
  };
  World w;
  std::vector<std::string> j;
  auto* s = w.CreateObject("s")->AddComponent<Spawner>();
  s->j = &j;
  w.Step(0.016f);
  EXPECT_EQ(j, (std::vector<std::string>{"late:Create", "late:Enabled"}));
  j.clear();
  w.Step(0.016f);
  EXPECT_EQ(j, (std::vector<std::string>{"late:Start", "late:Frame", "late:AfterFrame"}));
}

TEST(World, DestroyTakesEffectAtEndOfFrameAndRefsReadEmpty) {
  struct Holder : Component {
    Ref<GameObject> target;
    bool sawAliveInFrame = false;
    void OnAfterFrame() override { sawAliveInFrame = static_cast<bool>(target); }
  };
  World w;
  std::vector<std::string> j;
  GameObject* parent = w.CreateObject("parent");
  GameObject* child = w.CreateObject("child", &parent->transform());
  AddProbe(parent, j, "parent");
  Probe* cp = AddProbe(child, j, "child");
  Ref<Probe> childProbe = cp;
  auto* h = w.CreateObject("holder")->AddComponent<Holder>();
  h->target = parent;
  w.Step(0.016f);
  j.clear();

  w.Destroy(parent);
  EXPECT_TRUE(parent->destroyed());
  EXPECT_EQ(w.Find("parent"), nullptr);  // marked ones are not found
  w.Step(0.016f);
  EXPECT_TRUE(h->sawAliveInFrame);  // still there during the frame
  EXPECT_FALSE(h->target);
  EXPECT_FALSE(childProbe);
  // children first, OnDisabled then OnDestroyed per object
  std::vector<std::string> tail(j.end() - 4, j.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"child:Disabled", "child:Destroyed", "parent:Disabled",
                                            "parent:Destroyed"}));
  EXPECT_EQ(w.objectCount(), 1);
}

TEST(World, SiblingsStayReachableDuringOnDestroyed) {
  struct Partner : Component {};
  struct Leaver : Component {
    bool* sawPartner;
    bool* stillActive;
    Leaver(bool* saw, bool* active) : sawPartner(saw), stillActive(active) {}
    void OnDestroyed() override {
      *sawPartner = gameObject().GetComponent<Partner>() != nullptr;
      *stillActive = isActiveAndEnabled();
    }
  };
  World w;
  bool saw = false, active = true;
  GameObject* g = w.CreateObject("g");
  g->AddComponent<Partner>();  // torn down before the leaver
  g->AddComponent<Leaver>(&saw, &active);
  w.Destroy(g);
  w.Step(0.016f);
  EXPECT_TRUE(saw);
  EXPECT_FALSE(active);  // a dying component cannot start routines
}

TEST(World, ObjectsAddedOrMovedOutDuringTeardownLeaveNothingDangling) {
  struct Meddler : Component {
    Ref<GameObject>* added;
    Ref<GameObject>* movedOut;
    void OnDestroyed() override {
      *added = world().CreateObject("late child", &transform());
      if (transform().childCount() > 0) {
        Transform* kid = transform().child(0);
        *movedOut = &kid->gameObject();
        kid->setParent(nullptr);
      }
    }
  };
  World w;
  Ref<GameObject> added, movedOut;
  GameObject* g = w.CreateObject("g");
  w.CreateObject("kid", &g->transform());
  auto* m = g->AddComponent<Meddler>();
  m->added = &added;
  m->movedOut = &movedOut;
  w.Destroy(g);
  w.Step(0.016f);
  EXPECT_FALSE(added);     // went with its dying parent
  EXPECT_FALSE(movedOut);  // was already torn down when it was moved
  EXPECT_EQ(w.roots().size(), 0u);
  EXPECT_EQ(w.objectCount(), 0);
  w.Step(0.016f);
}

TEST(World, DelayedAndImmediateDestroy) {
  World w;
  GameObject* later = w.CreateObject("later");
  Ref<GameObject> laterRef = later;
  w.Destroy(later, 0.5f);
  for (int i = 0; i < 24; ++i) w.Step(0.02f);  // 0.48 s
  EXPECT_TRUE(laterRef);
  w.Step(0.02f);
  EXPECT_FALSE(laterRef);

  std::vector<std::string> j;
  GameObject* now = w.CreateObject("now");
  AddProbe(now, j, "now");
  Ref<GameObject> nowRef = now;
  w.DestroyImmediate(now);
  EXPECT_FALSE(nowRef);
  EXPECT_EQ(j.back(), "now:Destroyed");
  w.Step(0.02f);  // memory goes here; nothing else happens
  EXPECT_EQ(w.objectCount(), 0);
}

TEST(World, DestroyingSelfDuringFrameIsSafe) {
  struct Suicide : Component {
    void OnFrame() override { world().DestroyImmediate(&gameObject()); }
  };
  World w;
  for (int i = 0; i < 3; ++i) w.CreateObject("s")->AddComponent<Suicide>();
  w.Step(0.016f);
  EXPECT_EQ(w.objectCount(), 0);
  w.Step(0.016f);
}

TEST(World, RemoveComponentAtEndOfFrame) {
  World w;
  std::vector<std::string> j;
  GameObject* g = w.CreateObject("g");
  Probe* p = AddProbe(g, j, "p");
  Ref<Probe> ref = p;
  w.Step(0.016f);
  g->RemoveComponent(p);
  EXPECT_EQ(g->GetComponent<Probe>(), nullptr);
  EXPECT_TRUE(ref);
  w.Step(0.016f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(g->componentCount(), 0);
}

TEST(World, DeactivationPairsEnabledAndDisabled) {
  World w;
  std::vector<std::string> j;
  GameObject* root = w.CreateObject("root");
  GameObject* kid = w.CreateObject("kid", &root->transform());
  Probe* p = AddProbe(kid, j, "kid");
  j.clear();
  root->SetActive(false);
  EXPECT_FALSE(kid->activeInHierarchy());
  kid->SetActive(false);  // already inactive through its parent: no second OnDisabled
  root->SetActive(true);
  EXPECT_EQ(j, (std::vector<std::string>{"kid:Disabled"}));
  kid->SetActive(true);
  p->setEnabled(false);
  p->setEnabled(false);
  EXPECT_EQ(j, (std::vector<std::string>{"kid:Disabled", "kid:Enabled", "kid:Disabled"}));
  w.Step(0.016f);
  EXPECT_EQ(p->frames, 0);  // never started while disabled
  EXPECT_FALSE(p->started());
}

TEST(World, SceneLoadAtEndOfFrameKeepsPersistentObjects) {
  World w;
  int builds1 = 0;
  w.RegisterScene(0, [](World& world) { world.CreateObject("menu"); });
  w.RegisterScene(1, [&](World& world) {
    ++builds1;
    world.CreateObject("game");
  });
  w.Launch(0);
  GameObject* keeper = w.CreateObject("keeper");
  GameObject* keptChild = w.CreateObject("child", &keeper->transform());
  w.DontDestroyOnLoad(keeper);
  Ref<GameObject> menu = w.Find("menu");
  ASSERT_TRUE(menu);

  w.LoadScene(1);
  EXPECT_EQ(builds1, 0);
  EXPECT_TRUE(menu);
  w.Step(0.016f);
  EXPECT_EQ(builds1, 1);
  EXPECT_FALSE(menu);
  EXPECT_EQ(w.activeScene(), 1);
  EXPECT_NE(w.Find("game"), nullptr);
  EXPECT_EQ(w.Find("keeper/child"), keptChild);

  w.ReloadScene();
  w.Step(0.016f);
  EXPECT_EQ(builds1, 2);
  EXPECT_EQ(w.FindObjectsOfType<Transform>().size(), 0u);  // Transform is no component
  EXPECT_EQ(w.roots().size(), 2u);
}

TEST(World, QuitNotifiesFlushesAndTearsDown) {
  // Flush must come after the components' own saving in OnPause / OnQuit.
  struct CountingPrefs : MemoryPrefs {
    int flushes = 0, endFrames = 0;
    std::vector<std::string> keysAtFlush;
    void EndFrame() override { ++endFrames; }
    void Flush() override {
      ++flushes;
      keysAtFlush.clear();
      for (auto& [k, v] : All()) keysAtFlush.push_back(k);
    }
  };
  struct Q : Component {
    int* quits;
    bool* paused;
    void OnQuit() override {
      ++*quits;
      world().prefs().SetInt("quitSaved", 1);
    }
    void OnPause(bool p) override {
      *paused = p;
      world().prefs().SetInt("pauseSaved", 1);
    }
  };
  World w;
  auto prefs = std::make_shared<CountingPrefs>();
  w.setPrefs(prefs);
  int quits = 0;
  bool paused = false;
  w.RegisterScene(0, [&](World& world) {
    auto* q = world.CreateObject("q")->AddComponent<Q>();
    q->quits = &quits;
    q->paused = &paused;
  });
  w.Launch(0);
  w.Step(0.1f);
  EXPECT_EQ(prefs->endFrames, 1);
  w.Pause(true);
  EXPECT_TRUE(paused);
  EXPECT_EQ(prefs->flushes, 1);
  EXPECT_EQ(prefs->keysAtFlush, (std::vector<std::string>{"pauseSaved"}));
  w.Pause(false);
  EXPECT_EQ(prefs->flushes, 1);
  Ref<GameObject> q = w.Find("q");
  w.Quit();
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(prefs->flushes, 2);
  EXPECT_EQ(prefs->keysAtFlush, (std::vector<std::string>{"pauseSaved", "quitSaved"}));
  EXPECT_FALSE(q);
  EXPECT_EQ(w.roots().size(), 0u);
  EXPECT_EQ(w.time(), 0);

  w.Launch(0);  // a fresh run
  EXPECT_NE(w.Find("q"), nullptr);
  EXPECT_EQ(w.frameCount(), 0u);
}

// While a quit tears the scene down, root after root and children first, a teardown callback finds
// only what has not begun to go: nothing of its own subtree, nothing of the roots before.
TEST(World, QuitTeardownCallbacksFindOnlyWhatIsStillThere) {
  struct Tag : Component {
    int n = 0;
  };
  struct Looker : Tag {
    std::vector<std::vector<int>>* seen;
    void OnDestroyed() override {
      std::vector<int> v;
      for (Tag* t : world().FindObjectsOfType<Tag>(true)) v.push_back(t->n);
      seen->push_back(v);
    }
  };
  std::vector<std::vector<int>> seen;
  World w;
  w.RegisterScene(0, [&](World& world) {
    for (int r = 0; r < 3; ++r) {
      GameObject* root = world.CreateObject("root" + std::to_string(r));
      root->AddComponent<Tag>()->n = r * 10;
      GameObject* child = world.CreateObject("child", &root->transform());
      auto* l = child->AddComponent<Looker>();
      l->n = r * 10 + 1;
      l->seen = &seen;
    }
  });
  w.Launch(0);
  w.Step(0.02f);
  w.Quit();
  EXPECT_EQ(seen, (std::vector<std::vector<int>>{{10, 11, 20, 21}, {20, 21}, {}}));
}

TEST(World, RestartFromInsideAFrameIsSafe) {
  // The game's restart: a component quits and launches again in the middle of a frame,
  // from a callback or from a routine. Only the first run restarts.
  enum Mode { None, FromFrame, FromRoutine };
  struct Restarter : Component {
    Mode mode = None;
    void Restart() {
      World& w = world();
      w.Quit();
      w.Launch(0);
    }
    Routine Later() {
      co_await NextFrame();
      Restart();
      co_await NextFrame();
      ADD_FAILURE() << "resumed after the restart";
    }
    void OnStart() override {
      if (mode == FromRoutine) StartRoutine(Later());
    }
    void OnFrame() override {
      if (mode == FromFrame) Restart();
    }
  };
  for (Mode mode : {FromFrame, FromRoutine}) {
    World w;
    int builds = 0;
    w.RegisterScene(0, [&](World& world) {
      world.CreateObject("restarter")->AddComponent<Restarter>()->mode = ++builds == 1 ? mode : None;
    });
    w.Launch(0);
    Ref<GameObject> first = w.Find("restarter");
    for (int i = 0; i < 4; ++i) w.Step(0.016f);
    EXPECT_FALSE(first);
    EXPECT_EQ(builds, 2);
    EXPECT_NE(w.Find("restarter"), nullptr);
    EXPECT_EQ(w.objectCount(), 1);
  }
}

TEST(World, FindByPathAndObjectsInSceneOrder) {
  struct Tag : Component {
    int n = 0;
  };
  World w;
  GameObject* canvas = w.CreateObject("Canvas");
  GameObject* ind = w.CreateObject("EnemyIndicators", &canvas->transform());
  GameObject* deep = w.CreateObject("Deep", &ind->transform());
  GameObject* other = w.CreateObject("Other");
  EXPECT_EQ(w.Find("Canvas/EnemyIndicators"), ind);
  EXPECT_EQ(w.Find("Canvas/EnemyIndicators/Deep"), deep);
  EXPECT_EQ(w.Find("EnemyIndicators"), nullptr);  // first segment must be a root
  EXPECT_EQ(w.Find("Canvas/Nope"), nullptr);

  other->AddComponent<Tag>()->n = 4;
  deep->AddComponent<Tag>()->n = 3;
  canvas->AddComponent<Tag>()->n = 1;
  ind->AddComponent<Tag>()->n = 2;
  auto order = [&](bool inactive) {
    std::vector<int> v;
    for (Tag* t : w.FindObjectsOfType<Tag>(inactive)) v.push_back(t->n);
    return v;
  };
  EXPECT_EQ(order(false), (std::vector<int>{1, 2, 3, 4}));
  ind->transform().setSiblingIndex(0);
  ind->SetActive(false);
  EXPECT_EQ(order(false), (std::vector<int>{1, 4}));
  EXPECT_EQ(order(true), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(w.FindObjectOfType<Tag>()->n, 1);
  EXPECT_EQ(canvas->GetComponentsInChildren<Tag>(true).size(), 3u);
  EXPECT_EQ(canvas->GetComponentsInChildren<Tag>().size(), 1u);
}

TEST(World, FindResultsFollowEveryChangeOfTheScene) {
  struct Tag : Component {};
  World w;
  GameObject* a = w.CreateObject("a");
  GameObject* hidden = w.CreateObject("hidden");
  hidden->SetActive(false);
  auto count = [&] { return w.FindObjectsOfType<Tag>().size(); };
  EXPECT_EQ(count(), 0u);
  Tag* t = a->AddComponent<Tag>();
  EXPECT_EQ(count(), 1u);
  EXPECT_EQ(w.FindObjectOfType<Tag>(), t);
  a->transform().setParent(&hidden->transform());
  EXPECT_EQ(count(), 0u);
  EXPECT_EQ(w.FindObjectsOfType<Tag>(true).size(), 1u);
  hidden->SetActive(true);
  EXPECT_EQ(count(), 1u);
  a->RemoveComponent(t);
  EXPECT_EQ(count(), 0u);
  GameObject* b = w.CreateObject("b");
  b->AddComponent<Tag>();
  EXPECT_EQ(count(), 1u);
  w.Destroy(b);
  EXPECT_EQ(count(), 0u);
  w.Step(0.016f);
  EXPECT_EQ(count(), 0u);

  // re-ordering roots re-orders both lists, active-only and with inactive ones
  GameObject* p = w.CreateObject("p");
  GameObject* q = w.CreateObject("q");
  Tag* tp = p->AddComponent<Tag>();
  Tag* tq = q->AddComponent<Tag>();
  EXPECT_EQ(w.FindObjectsOfType<Tag>(), (std::vector<Tag*>{tp, tq}));
  EXPECT_EQ(w.FindObjectsOfType<Tag>(true), (std::vector<Tag*>{tp, tq}));
  q->transform().setSiblingIndex(0);
  EXPECT_EQ(w.FindObjectsOfType<Tag>(), (std::vector<Tag*>{tq, tp}));
  EXPECT_EQ(w.FindObjectsOfType<Tag>(true), (std::vector<Tag*>{tq, tp}));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The frame's order and the finds are kept up to date change by change; after any mix of
// creations, moves, reorders, (de)activations, removals and destructions, few or many at a time,
// they must be what a fresh depth-first walk of the tree gives.
struct Ticker : Component {
  explicit Ticker(std::vector<Ticker*>* s) : seen(s) {}
  std::vector<Ticker*>* seen;
  void OnFrame() override { seen->push_back(this); }
  void OnPause(bool) override { seen->push_back(this); }
};

// Pause reaches every component of the scene, inactive and queued for removal too.
void WalkAll(GameObject& g, std::vector<Ticker*>& out) {
  if (g.destroyed()) return;
  for (int i = 0; i < g.componentCount(); ++i)
    if (auto* t = dynamic_cast<Ticker*>(g.component(i))) out.push_back(t);
  for (int i = 0; i < g.transform().childCount(); ++i) WalkAll(g.transform().child(i)->gameObject(), out);
}

void Walk(GameObject& g, bool activeOnly, std::vector<Ticker*>& out) {
  if (g.destroyed() || (activeOnly && !g.activeInHierarchy())) return;
  for (Ticker* t : g.GetComponents<Ticker>()) out.push_back(t);
  for (int i = 0; i < g.transform().childCount(); ++i) Walk(g.transform().child(i)->gameObject(), activeOnly, out);
}

TEST(WorldOrder, FrameOrderAndFindsMatchAFreshWalkAfterRandomChanges) {
  World w;
  std::vector<Ticker*> seen;
  std::vector<Ref<GameObject>> objs;
  uint32_t s = 12345;
  auto next = [&](uint32_t n) { s = s * 1664525u + 1013904223u; return (s >> 8) % n; };
  auto pick = [&]() -> GameObject* {
    for (int tries = 0; tries < 8 && !objs.empty(); ++tries)
      if (GameObject* g = objs[next(uint32_t(objs.size()))].get(); g && !g->destroyed()) return g;
    return nullptr;
  };
  for (int round = 0; round < 150; ++round) {
    // Now and then a burst: more changes between two reads than a list keeps by name.
    const int ops = round % 10 == 9 ? 400 : 12;
    for (int op = 0; op < ops; ++op) {
      GameObject* a = pick();
      GameObject* b = pick();
      switch (next(9)) {
        case 0: case 1: case 2: {  // a new object, often under another, often with a ticker
          GameObject* g = w.CreateObject("o", a && next(4) ? &a->transform() : nullptr);
          if (next(3)) g->AddComponent<Ticker>(&seen);
          objs.emplace_back(g);
          break;
        }
        case 3:
          if (a) a->transform().setParent(b && next(5) ? &b->transform() : nullptr);
          break;
        case 4:
          if (a) a->transform().setSiblingIndex(int(next(4)));
          break;
        case 5:
          if (a) a->SetActive(!a->activeSelf());
          break;
        case 6:
          if (a && next(2)) w.Destroy(a);
          break;
        case 7:
          if (a) a->AddComponent<Ticker>(&seen);
          break;
        case 8:
          if (a)
            if (Ticker* t = a->GetComponent<Ticker>()) a->RemoveComponent(t);
          break;
      }
    }
    for (bool inactive : {false, true}) {
      std::vector<Ticker*> want;
      for (GameObject* r : w.roots()) Walk(*r, !inactive, want);
      ASSERT_EQ(w.FindObjectsOfType<Ticker>(inactive), want) << "round " << round << " inactive " << inactive;
    }
    std::vector<Ticker*> all;
    for (GameObject* r : w.roots()) WalkAll(*r, all);
    seen.clear();
    w.Pause(round % 2 == 0);
    ASSERT_EQ(seen, all) << "round " << round;
    w.Step(1.0f / 60);  // starts the new ones (next frame they tick)
    seen.clear();
    w.Step(1.0f / 60);
    std::vector<Ticker*> live;
    for (GameObject* r : w.roots()) Walk(*r, true, live);
    ASSERT_EQ(seen, live) << "round " << round;
  }
}


// A component that destroys a later, not yet started object in its OnStart: that object was in
// the frame when it began, so it still starts and runs once before it goes.
struct Doomer : Component {
  GameObject* victim = nullptr;
  void OnStart() override { world().Destroy(victim); }
};

TEST(WorldOrder, ObjectDestroyedByAnEarlierStartStillRunsItsFrameThenGoes) {
  World w;
  std::vector<Ticker*> seen;
  for (int round = 0; round < 3; ++round) {
    Doomer* d = w.CreateObject("doomer")->AddComponent<Doomer>();
    GameObject* v = w.CreateObject("victim");
    Ticker* t = v->AddComponent<Ticker>(&seen);
    d->victim = v;
    engine::Ref<Ticker> alive(t);
    seen.clear();
    w.Step(1.0f / 60);
    EXPECT_EQ(seen, std::vector<Ticker*>{t});  // it ticked, so it had started
    EXPECT_FALSE(alive) << "it goes at the end of that frame";  // (its memory with it: t is not read)
    seen.clear();
    for (int i = 0; i < 3; ++i) w.Step(1.0f / 60);
    EXPECT_TRUE(seen.empty());
  }
}

// OnInterval fires exactly when a component summing its frame times in OnFrame would, for
// frames of any length, and the count pauses while the component is not active.
struct Every : Component {
  explicit Every(float s) { RunEvery(s); }
  int calls = 0;
  void OnInterval() override { ++calls; }
};
struct ByHand : Component {
  float seconds, counter = 0;
  int calls = 0;
  explicit ByHand(float s) : seconds(s) {}
  void OnFrame() override {
    counter += deltaTime();
    if (counter > seconds) {
      counter = 0;
      ++calls;
    }
  }
};

TEST(WorldInterval, CallsWhenACountInOnFrameWouldAndPausesWhileInactive) {
  World w;
  std::vector<std::pair<Every*, ByHand*>> pairs;
  std::vector<GameObject*> objs;
  uint32_t s = 7;
  auto next = [&](uint32_t n) { s = s * 1664525u + 1013904223u; return (s >> 8) % n; };
  for (int frame = 0; frame < 2000; ++frame) {
    if (frame % 97 == 0 && pairs.size() < 12) {  // joining at different moments: separate counts
      GameObject* g = w.CreateObject("timer");
      const float secs = (pairs.size() % 2) ? 2.0f : 0.5f;
      pairs.push_back({g->AddComponent<Every>(secs), g->AddComponent<ByHand>(secs)});
      objs.push_back(g);
    }
    if (frame % 53 == 0 && !objs.empty()) {
      GameObject* g = objs[next(uint32_t(objs.size()))];
      g->SetActive(!g->activeSelf());
    }
    w.Step(float(1 + next(40)) / 1000.0f);
    for (auto& [every, hand] : pairs) ASSERT_EQ(every->calls, hand->calls) << "frame " << frame;
  }
  int total = 0;
  for (auto& [every, hand] : pairs) total += every->calls;
  EXPECT_GT(total, 100);
}

// A component whose OnFrame is on demand, woken whenever it gets work and waking itself while it
// has more, is called with work in exactly the frames (and at the same place in each frame) as
// its twin called every frame, whoever hands out the work: a component before it or after it in
// the frame phase, a physics step, a deactivation and reactivation between.
struct Busy : Component {
  Busy(std::vector<std::pair<int, int>>* l, const int* f, int i, bool demand) : log(l), frame(f), id(i) {
    if (demand) FrameOnDemand();
  }
  std::vector<std::pair<int, int>>* log;
  const int* frame;
  int id;
  int work = 0;
  void Give(int n) {
    work += n;
    if (work > 0) WakeFrame();  // nothing for the twin that runs every frame
  }
  void OnEnabled() override {
    if (work > 0) WakeFrame();
  }
  void OnFrame() override {
    if (work == 0) return;
    --work;
    log->push_back({*frame, id});
    WakeFrame();
  }
};
struct Handout : Component {
  std::vector<std::pair<Busy*, Busy*>>* twins;
  uint32_t seed;
  bool inPhysics;
  Handout(std::vector<std::pair<Busy*, Busy*>>* t, uint32_t s, bool p) : twins(t), seed(s), inPhysics(p) {}
  void Maybe() {
    seed = seed * 1664525u + 1013904223u;
    if ((seed >> 8) % 5 != 0 || twins->empty()) return;
    auto& [demand, plain] = (*twins)[(seed >> 12) % twins->size()];
    const int n = 1 + int((seed >> 20) % 3);
    demand->Give(n);
    plain->Give(n);
  }
  void OnPhysicsStep() override {
    if (inPhysics) Maybe();
  }
  void OnFrame() override {
    if (!inPhysics) Maybe();
  }
};

TEST(WorldOnDemand, AWokenFrameCallRunsInTheFramesAnEveryFrameOneWouldWork) {
  World w;
  std::vector<std::pair<int, int>> demandLog, plainLog;
  std::vector<std::pair<Busy*, Busy*>> twins;
  std::vector<GameObject*> objs;
  int frame = 0;
  w.CreateObject("before")->AddComponent<Handout>(&twins, 3u, false);
  w.CreateObject("physics")->AddComponent<Handout>(&twins, 5u, true);
  for (int i = 0; i < 6; ++i) {
    GameObject* g = w.CreateObject("worker");
    twins.push_back({g->AddComponent<Busy>(&demandLog, &frame, i, true), g->AddComponent<Busy>(&plainLog, &frame, i, false)});
    objs.push_back(g);
  }
  w.CreateObject("after")->AddComponent<Handout>(&twins, 11u, false);
  for (frame = 0; frame < 1500; ++frame) {
    if (frame % 41 == 0) {
      GameObject* g = objs[size_t(frame / 41) % objs.size()];
      g->SetActive(!g->activeSelf());
    }
    w.Step(frame % 7 ? 1.0f / 60 : 0.045f);
    ASSERT_EQ(demandLog, plainLog) << "frame " << frame;
  }
  EXPECT_GT(plainLog.size(), 500u);
}

// A component woken for the frame runs at its object's place as the scene stands when its turn
// comes, whatever an earlier call in the same pass did: moved the object, or made so many objects
// in front of it that the places around were numbered anew.
struct WokenProbe : Probe {
  WokenProbe(std::vector<std::string>* j, std::string t) : Probe(j, std::move(t)) { FrameOnDemand(); }
};
struct FirstMover : Probe {
  using Probe::Probe;
  std::function<void()> act;
  void OnFrame() override {
    Probe::OnFrame();
    if (act) std::exchange(act, nullptr)();
  }
};

TEST(WorldOnDemand, AWokenCallRunsAtItsObjectsPlaceWhenItsTurnComes) {
  // Roots a, w, d, b, c and an empty one; W is woken before the frame, D may be woken by A.
  struct Scene {
    GameObject *a, *w, *d, *b, *c;
    WokenProbe *woken, *late;
  };
  const struct {
    const char* what;
    std::function<void(World&, Scene&)> act;
    std::vector<std::string> order;
  } cases[] = {
      {"nothing moves", nullptr, {"A", "W", "B", "C"}},
      {"moved to the end", [](World&, Scene& s) { s.w->transform().setSiblingIndex(5); }, {"A", "B", "C", "W"}},
      {"moved between B and C", [](World&, Scene& s) { s.w->transform().setSiblingIndex(3); },
       {"A", "B", "W", "C"}},
      {"moved under C", [](World&, Scene& s) { s.w->transform().setParent(&s.c->transform()); },
       {"A", "B", "C", "W"}},
      // B keeps its turn in this frame's list, and W, now after it, comes after that turn.
      {"B moved in front of A", [](World&, Scene& s) { s.b->transform().setSiblingIndex(0); },
       {"A", "B", "W", "C"}},
      {"objects made in front of W, then D woken",
       [](World& world, Scene& s) {
         for (int i = 0; i < 3000; ++i) world.CreateObject("x", &s.a->transform());
         s.late->WakeFrame();
       },
       {"A", "W", "D", "B", "C"}},
  };
  for (const auto& c : cases) {
    World world;
    std::vector<std::string> journal;
    Scene s{world.CreateObject("a"), world.CreateObject("w"), world.CreateObject("d"), world.CreateObject("b"),
            world.CreateObject("c"), nullptr, nullptr};
    world.CreateObject("e");
    auto* mover = s.a->AddComponent<FirstMover>(&journal, "A");
    s.woken = s.w->AddComponent<WokenProbe>(&journal, "W");
    s.late = s.d->AddComponent<WokenProbe>(&journal, "D");
    AddProbe(s.b, journal, "B");
    AddProbe(s.c, journal, "C");
    world.Step(1.0f / 60);
    world.Step(1.0f / 60);
    if (c.act) mover->act = [&] { c.act(world, s); };
    s.woken->WakeFrame();
    journal.clear();
    world.Step(1.0f / 60);
    std::vector<std::string> frames;
    for (const auto& e : journal)
      if (e.size() > 6 && e.compare(e.size() - 6, 6, ":Frame") == 0) frames.push_back(e.substr(0, e.size() - 6));
    EXPECT_EQ(frames, c.order) << c.what;
  }
}

}  // namespace
}  // namespace engine
