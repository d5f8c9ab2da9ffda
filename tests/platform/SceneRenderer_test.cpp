// What one walk over the scene hands the renderer: only what the scene holds and shows.
#include "platform/SceneRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Particles.h"
#include "engine/ShapeGroup.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "platform/AnimationPose.h"
#include "platform/ObjectList.h"  // tests/platform

namespace {

using engine::ShapeKind;

// Returns the shape, so a caller can go on to switch off the component or, through gameObject(),
// the whole object.
engine::Shape* AddShape(engine::GameObject* go, ShapeKind kind, glm::vec3 size, glm::vec4 color) {
  return go->AddComponent<engine::Shape>(kind, size, color);
}

// Five shapes are set up and two may come through: the red sphere and the glass quad. The others
// drop out for three different reasons: an inactive object, a disabled component, and an inactive
// parent.
TEST(CollectScene, ActiveShapesAreDrawnWithTheirWorldTransformAndSize) {
  engine::World world;
  engine::GameObject* parent = world.CreateObject("Parent");
  parent->transform().setPosition({2, 0, 0});
  parent->transform().setLocalScale(glm::vec3(2));
  engine::GameObject* child = world.CreateObject("Child", &parent->transform());
  child->transform().setLocalPosition({0, 1, 0});
  AddShape(child, ShapeKind::Sphere, {0.5f, 0.5f, 0.5f}, {1, 0, 0, 1});
  AddShape(world.CreateObject("Hidden"), ShapeKind::Box, glm::vec3(1), {0, 1, 0, 1})->gameObject().SetActive(false);
  AddShape(world.CreateObject("Off"), ShapeKind::Box, glm::vec3(1), {0, 1, 0, 1})->setEnabled(false);
  // This child is never switched off itself, so it can only disappear because its parent is
  // inactive.
  engine::GameObject* under = world.CreateObject("UnderHidden", &world.Find("Hidden")->transform());
  AddShape(under, ShapeKind::Cone, glm::vec3(1), {0, 0, 1, 1});
  AddShape(world.CreateObject("Glass"), ShapeKind::Quad, glm::vec3(1), {1, 1, 1, 0.5f});

  platform::SceneDraw draw;
  platform::CollectScene(world, draw);
  ASSERT_EQ(draw.shapeCount(), 2u);
  ASSERT_EQ(draw.opaque[static_cast<int>(ShapeKind::Sphere)].size(), 1u);
  EXPECT_EQ(draw.blended[static_cast<int>(ShapeKind::Quad)].size(), 1u);  // see-through: drawn after the solids
  const platform::ShapeInstance& s = draw.opaque[static_cast<int>(ShapeKind::Sphere)][0];
  // parent scale 2, shape size 0.5: a unit sphere scaled to 1, centred at (2, 2, 0)
  const glm::vec3 centre = glm::vec3(s.model * glm::vec4(0, 0, 0, 1));
  // The unit sphere's top is at y 0.5; shape size 0.5 and parent scale 2 cancel out, so it ends up
  // 0.5 above the centre in world space as well.
  const glm::vec3 top = glm::vec3(s.model * glm::vec4(0, 0.5f, 0, 1));
  EXPECT_NEAR(glm::distance(centre, glm::vec3(2, 2, 0)), 0, 1e-5f);
  EXPECT_NEAR(top.y - centre.y, 0.5f, 1e-5f);
  EXPECT_EQ(s.color, glm::vec4(1, 0, 0, 1));
}

// On the axis the expected value is half-extent * 500 / depth: 0.5 * 500 / 10 = 25. The long shape
// has a half-extent of 1.5, which gives 75. For the ball off the axis, depth is still 10 but the
// squared distance is 200, and 200 / 100 is the factor of two that turns 25 into 50.
TEST(ScreenRadius, ABallsRadiusOnScreenShrinksWithDepthAndStretchesOffTheAxis) {
  const glm::vec3 eye(0), forward(0, 0, -1);
  auto ball = [](glm::vec3 at, float size) { return glm::scale(glm::translate(glm::mat4(1), at), glm::vec3(size)); };
  struct Case {
    glm::mat4 model;
    float pixels;
  } cases[] = {
      {ball({0, 0, -10}, 1), 25},                                     // radius 0.5 at depth 10, 500 px per unit at 1
      {ball({0, 0, -20}, 1), 12.5f},                                  // twice as far
      {ball({0, 0, -10}, 2), 50},                                     // twice as large
      {glm::scale(ball({0, 0, -10}, 1), glm::vec3(0.2f, 3, 0.2f)), 75},  // its largest half-extent counts
      {ball({10, 0, -10}, 1), 50},                                    // 45 degrees off: stretched twice
  };
  for (const Case& c : cases) EXPECT_NEAR(platform::ScreenRadius(c.model, eye, forward, 500), c.pixels, 1e-3f);
  // reaching the eye's plane or behind it: never small
  EXPECT_TRUE(std::isinf(platform::ScreenRadius(ball({0, 0, -0.3f}, 1), eye, forward, 500)));
  // Here the ball is wholly behind the eye; in the line before, depth 0.3 is less than the radius
  // 0.5, so part of it is. Dividing by such a depth would give a meaningless or negative size, and
  // infinity compares as larger than any pixel limit.
  EXPECT_TRUE(std::isinf(platform::ScreenRadius(ball({0, 0, 5}, 1), eye, forward, 500)));
}

// The animator sits on the parent and the shape on its child, so a hop seen in the body's matrix
// proves that a pose reaches the objects below. One second is sampled in 60 frames, and the
// extremes are kept because the height at any single frame depends on the animation's phase.
TEST(CollectScene, AWorkingKnightHopsWhileAnIdleOneStaysOnTheGround) {
  engine::World world;
  auto knight = [&](const char* name, int state) {
    engine::GameObject* visual = world.CreateObject(name);
    visual->AddComponent<engine::Animator>()->SetInteger("State", state);
    engine::GameObject* body = world.CreateObject("Body", &visual->transform());
    AddShape(body, ShapeKind::Capsule, glm::vec3(0.5f), {0.5f, 0.5f, 0.6f, 1});
  };
  knight("Idle", 0);
  knight("Working", 1);
  float idleHigh = 0, workHigh = 0, workLow = 1e9f;
  platform::SceneDraw draw;
  for (int f = 0; f < 60; ++f) {
    world.Step(1.0f / 60);
    platform::CollectScene(world, draw);
    // The list follows creation order, so index 0 is the idle knight and 1 the working one.
    // Finding exactly two in each frame also shows that CollectScene empties the reused draw
    // before filling it.
    const auto& bodies = draw.opaque[static_cast<int>(ShapeKind::Capsule)];
    ASSERT_EQ(bodies.size(), 2u);
    // The absolute value makes sinking count as movement too; model[3].y is the height of the
    // shape's centre.
    idleHigh = std::max(idleHigh, std::abs(bodies[0].model[3].y));
    workHigh = std::max(workHigh, bodies[1].model[3].y);
    workLow = std::min(workLow, bodies[1].model[3].y);
  }
  EXPECT_LT(idleHigh, 1e-4f);
  EXPECT_GT(workHigh, 0.05f);
  EXPECT_GE(workLow, -1e-4f);  // never sinks into the board
}

// A group's parts draw exactly (bit for bit, in the same order within each kind's list) as child
// objects with the same places, turns and shapes: both sets hang under one moved, turned, grown and
// hopping (animator-posed) object, the group's first; opaque and see-through parts, a hidden one,
// and a part hung from a turned pivot as a grandchild hangs from its child.
TEST(CollectScene, AGroupsPartsDrawAsChildObjectsWould) {
  struct Part {
    const char* name;
    ShapeKind kind;
    glm::vec3 at, turn, size;
    glm::vec4 color;
  };
  // The alphas pick the list: 1 goes to opaque, 0.42 and 0.5 to blended, and Ghost's 0.001 is too
  // faint to be drawn at all. Two capsules and two visible-or-not spheres put more than one entry
  // of a kind in play, so order matters.
  const Part parts[] = {
      {"LegL", ShapeKind::Capsule, {-0.1f, 0.12f, 0}, {0, 0, 0}, {0.1f, 0.3f, 0.1f}, {0.2f, 0.2f, 0.3f, 1}},
      {"Body", ShapeKind::Capsule, {0, 0.4f, 0.01f}, {0, 20, 0}, {0.4f, 0.5f, 0.33f}, {0.6f, 0.6f, 0.7f, 1}},
      {"Shard", ShapeKind::Gem, {0.23f, -0.21f, 0.07f}, {13, -10, -28}, {0.2f, 0.4f, 0.2f}, {0.3f, 0.7f, 0.9f, 1}},
      {"Ghost", ShapeKind::Sphere, {0, 0.8f, 0}, {0, 0, 0}, {0.3f, 0.3f, 0.3f}, {1, 1, 1, 0.001f}},
      {"Shadow", ShapeKind::Blob, {0, 0.075f, 0}, {0, 0, 0}, {0.8f, 0.01f, 0.7f}, {0.02f, 0.05f, 0.02f, 0.42f}},
      {"Glass", ShapeKind::Sphere, {0.05f, 0.9f, -0.2f}, {45, 0, 10}, {0.2f, 0.2f, 0.2f}, {0.5f, 0.8f, 1, 0.5f}},
  };
  engine::World world;
  engine::GameObject* root = world.CreateObject("Knight");
  root->transform().setPosition({3.1f, 0.2f, -1.7f});
  root->transform().setRotation(engine::Euler({0, 33, 0}));
  root->transform().setLocalScale(glm::vec3(1.3f));
  engine::GameObject* visual = world.CreateObject("Visual", &root->transform());
  visual->transform().setLocalPosition({0.02f, 0.1f, 0});
  visual->AddComponent<engine::Animator>()->SetInteger("State", 1);
  auto* group = visual->AddComponent<engine::ShapeGroup>();
  // Each part and its matching child are added in the same pass, which keeps both sets in the same
  // order; the check below pairs them by position alone.
  for (const Part& p : parts) {
    group->Add(p.name, p.kind, p.at, p.size, p.color).turned(engine::Euler(p.turn));
    engine::GameObject* child = world.CreateObject(p.name, &visual->transform());
    child->transform().setLocalPosition(p.at);
    child->transform().setLocalRotation(engine::Euler(p.turn));
    AddShape(child, p.kind, p.size, p.color);
  }
  // a sword: a grip turned in the hand, its blade hanging from it
  const int grip = group->AddPivot("Sword", {0.3f, 0.4f, 0.1f}, engine::Euler({35, 0, 0}));
  // The blade's place is given relative to the grip, so the grip's 35 degree turn swings it just
  // as the Sword object swings its Blade child.
  group->Add("Blade", ShapeKind::Box, {0, 0.22f, 0}, {0.06f, 0.4f, 0.02f}, {0.8f, 0.8f, 0.9f, 1}).under(grip);
  engine::GameObject* sword = world.CreateObject("Sword", &visual->transform());
  sword->transform().setLocalPosition({0.3f, 0.4f, 0.1f});
  sword->transform().setLocalRotation(engine::Euler({35, 0, 0}));
  engine::GameObject* blade = world.CreateObject("Blade", &sword->transform());
  blade->transform().setLocalPosition({0, 0.22f, 0});
  AddShape(blade, ShapeKind::Box, {0.06f, 0.4f, 0.02f}, {0.8f, 0.8f, 0.9f, 1});
  ASSERT_NE(group->Find("Shard"), nullptr);
  EXPECT_EQ(group->Find("Shard")->kind, ShapeKind::Gem);
  platform::SceneDraw draw;
  for (int f = 0; f < 20; ++f) {
    world.Step(1.0f / 60);
    platform::CollectScene(world, draw);
    // Five of the six table entries are visible, and the blade makes six; group and children
    // together give 12.
    EXPECT_EQ(draw.shapeCount(), 12u) << "the hidden part, the hidden child and the grips are left out";
    for (int k = 0; k < platform::SceneDraw::kKinds; ++k)
      for (const auto* list : {&draw.opaque[k], &draw.blended[k]}) {
        ASSERT_EQ(list->size() % 2, 0u) << "kind " << k;
        // Each list holds the group's instances and then the children's. For capsules that is
        // LegL, Body, LegL, Body, so half is 2 and entry 0 is compared with entry 2.
        const size_t half = list->size() / 2;
        for (size_t i = 0; i < half; ++i)
          EXPECT_EQ(std::memcmp(&(*list)[i], &(*list)[half + i], sizeof(platform::ShapeInstance)), 0)
              << "kind " << k << " part " << i << " frame " << f;
      }
  }
}

// Follows one particle system through before, during and after its burst, with a canvas beside it
// whose child shape must not turn up among the world's shapes.
TEST(CollectScene, ParticlesWhilePlayingAndCanvasesApartFromTheWorld) {
  engine::World world;
  engine::GameObject* burst = world.CreateObject("Burst");
  burst->transform().setPosition({0, 1, 0});
  auto* ps = burst->AddComponent<engine::ParticleSystem>();
  ps->duration = 0.5f;
  engine::GameObject* canvas = world.CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  AddShape(world.CreateObject("OnCanvas", &canvas->transform()), ShapeKind::Box, glm::vec3(1), glm::vec4(1));

  platform::SceneDraw draw;
  world.Step(0.01f);
  platform::CollectScene(world, draw);
  // The system exists and the world has stepped, but nothing shows until Play is called.
  EXPECT_TRUE(draw.particles.empty());
  EXPECT_EQ(draw.shapeCount(), 0u);
  ASSERT_EQ(draw.canvases.size(), 1u);

  ps->Play();
  world.Step(0.1f);
  platform::CollectScene(world, draw);
  ASSERT_FALSE(draw.particles.empty());
  for (const auto& p : draw.particles) EXPECT_LT(glm::distance(glm::vec3(p.centre), glm::vec3(0, 1, 0)), 2.0f);
  // 40 steps of 0.02 s add 0.8 s to the 0.1 s already played, well past the 0.5 s duration.
  for (int f = 0; f < 40; ++f) world.Step(0.02f);  // past its duration
  platform::CollectScene(world, draw);
  EXPECT_TRUE(draw.particles.empty());
}

// The scene as a walk from the roots sees it: every active object visited, canvases ending the walk
// below them, each animator posing what lies under it.
struct Walk {
  // Visit only appends to out, so the caller has to clear it first. The time must be that of the
  // world when CollectScene ran, or the animators would be posed at another moment and the
  // matrices would differ.
  platform::SceneDraw& out;
  double time;
  // pose is the combined effect of the animators above, as a world-space matrix that goes in front
  // of localToWorld. An inactive or destroyed object returns at once and takes its whole subtree
  // with it. Components are read in two passes: the first settles the pose and looks for a canvas,
  // the second emits shapes, so an animator added after a shape still moves it.
  void Visit(engine::GameObject& go, const glm::mat4& pose) {
    if (!go.activeSelf() || go.destroyed()) return;
    glm::mat4 here = pose;
    bool canvas = false;
    for (int i = 0; i < go.componentCount(); ++i) {
      engine::Component* c = go.component(i);
      if (!c->enabled()) continue;
      if (auto* anim = dynamic_cast<engine::Animator*>(c)) {
        const glm::mat4 w = go.transform().localToWorld();
        // The pose is meant in the animator's own space, so it is wrapped as w * P * inverse(w).
        // For something below at w * L, the inverse cancels w and leaves w * P * L: the pose acts
        // between the object and its contents. Several animators on one object multiply in
        // component order.
        here = here * w * platform::PoseMatrix(platform::PoseOf(*anim, time, platform::AnimationPhase(*anim))) *
               glm::inverse(w);
      } else if (auto* ps = dynamic_cast<engine::ParticleSystem*>(c)) {
        // One entry stands for a whole playing system; the test compares only the number of
        // particles, not their places.
        if (ps->IsPlaying()) out.particles.push_back({glm::vec4(glm::vec3(here * glm::vec4(go.transform().position(), 1)), 0), {}});
      } else if (auto* cv = dynamic_cast<engine::Canvas*>(c)) {
        out.canvases.push_back(cv);
        canvas = true;
      }
    }
    // Ends the walk before the canvas object's own shapes and its children; particles pushed in
    // the first pass stay.
    if (canvas) return;
    // Groups and shapes share one loop, so their instances enter the lists in component order,
    // which the comparison depends on.
    for (int i = 0; i < go.componentCount(); ++i) {
      if (auto* group = dynamic_cast<engine::ShapeGroup*>(go.component(i))) {
        if (!group->enabled()) continue;
        std::vector<glm::mat4> placed;
        group->WorldMatrices(go.transform().localToWorld(), placed);
        for (size_t p = 0; p < group->parts.size(); ++p) {
          const engine::ShapePart& part = group->parts[p];
          // Alpha up to 0.002 is skipped, below 0.999 counts as see-through, and the rest is
          // solid. Shapes further down use the same limits.
          if (part.color.a <= 0.002f) continue;
          platform::ShapeInstance s{};
          // Size is applied last and to this part alone; scaling inside placed would also stretch
          // parts that hang from it.
          s.model = here * placed[p] * glm::scale(glm::mat4(1), part.size);
          s.color = part.color;
          (part.color.a < 0.999f ? out.blended : out.opaque)[static_cast<int>(part.kind)].push_back(s);
        }
        continue;
      }
      auto* shape = dynamic_cast<engine::Shape*>(go.component(i));
      if (!shape || !shape->enabled() || shape->color.a <= 0.002f) continue;
      platform::ShapeInstance s{};
      s.model = here * go.transform().localToWorld() * glm::scale(glm::mat4(1), shape->size);
      s.color = shape->color;
      const int kind = static_cast<int>(shape->kind);
      // Only solid ground shapes get the separate list; a see-through one is sorted with the
      // blended shapes of its kind.
      if (shape->ground && shape->color.a >= 0.999f) out.ground.push_back(s);
      else (shape->color.a < 0.999f ? out.blended[kind] : out.opaque[kind]).push_back(s);
    }
    // Children come after their parent's own shapes and in child order, with the pose including
    // this object's animators.
    for (int i = 0; i < go.transform().childCount(); ++i) Visit(go.transform().child(i)->gameObject(), here);
  }
};

// Builds a random scene, changes it for 30 rounds and compares CollectScene with the plain
// recursive Walk after each. Shapes must match in order as well as content, so anything
// CollectScene remembers between frames has to follow switching, reparenting, destroying and late
// additions. The fixed seed lets a failing round be repeated.
TEST(CollectScene, DrawsWhatAWalkFromTheRootsFindsAfterRandomChanges) {
  std::mt19937 rng(11);
  // Gives 0 to n - 1; n must be above zero, since the remainder by zero is undefined.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto unit = [&] { return static_cast<float>(rng() % 1000) / 1000.0f; };
  engine::World world;
  std::vector<engine::GameObject*> objects;
  auto add = [&] {
    // The empty check comes first, so pick is never asked to choose from an empty list. Otherwise
    // one object in four on average becomes a root.
    engine::Transform* parent = objects.empty() || pick(4) == 0 ? nullptr : &objects[pick(static_cast<int>(objects.size()))]->transform();
    engine::GameObject* go = world.CreateObject("O", parent);
    go->transform().setLocalPosition({unit() * 4 - 2, unit(), unit() * 4 - 2});
    switch (pick(7)) {
      case 0: go->AddComponent<engine::Animator>()->SetInteger("State", pick(3)); break;
      case 1: go->AddComponent<engine::Canvas>(); break;
      // The 30 rounds of 1/30 s last one second in all, so a system with duration 5 that has been
      // played does not run out during the test.
      case 2: go->AddComponent<engine::ParticleSystem>()->duration = 5; break;
      default: break;
    }
    for (int n = pick(3); n > 0; --n) {
      const glm::vec4 color{unit(), unit(), unit(), pick(4) == 0 ? 0.5f : 1.0f};
      auto* s = go->AddComponent<engine::Shape>(static_cast<ShapeKind>(pick(platform::SceneDraw::kKinds)), glm::vec3(0.2f + unit()), color);
      s->ground = pick(10) == 0;
    }
    if (pick(3) == 0) {  // a group, between or after its shapes
      auto* g = go->AddComponent<engine::ShapeGroup>();
      // The call to Add finishes before the argument of under is worked out, so size() already
      // counts the new part. The first part gets -1, which is no part's index, the second gets 0
      // and the third 1: each later part hangs from the one before.
      for (int n = 1 + pick(3); n > 0; --n)
        g->Add("Part", static_cast<ShapeKind>(pick(platform::SceneDraw::kKinds)), {unit(), unit(), unit()}, glm::vec3(0.1f + unit()),
               {unit(), unit(), unit(), pick(3) == 0 ? 0.4f : 1.0f})
            .under(static_cast<int>(g->parts.size()) - 2);
      if (pick(2) == 0) go->AddComponent<engine::Shape>(ShapeKind::Blob, glm::vec3(0.5f), glm::vec4(0, 0, 0, 0.4f));
    }
    // The object may already have an animator from the switch above, so two on one object are
    // covered as well.
    if (pick(5) == 0) go->AddComponent<engine::Animator>();  // after its shapes
    objects.push_back(go);
  };
  for (int i = 0; i < 60; ++i) add();
  platform::SceneDraw got, want;
  for (int round = 0; round < 30; ++round) {
    for (int change = 0; change < 6; ++change) {
      engine::GameObject* go = objects[pick(static_cast<int>(objects.size()))];
      switch (pick(7)) {
        case 0: go->SetActive(!go->activeSelf()); break;
        case 1:
          // Index 0 is never toggled: the draw runs from 1 to componentCount() - 1, and the check
          // keeps pick away from zero.
          if (go->componentCount() > 1) go->component(1 + pick(go->componentCount() - 1))->setEnabled(pick(2) == 0);
          break;
        case 2: {  // a new parent, never one of its own
          engine::GameObject* p = objects[pick(static_cast<int>(objects.size()))];
          bool below = false;
          // Climbs from the candidate to its root. Meeting go on the way, or at the start when
          // both are the same object, means that the move would close a loop in the tree, and
          // Visit would never return.
          for (engine::Transform* t = &p->transform(); t; t = t->parent()) below = below || t == &go->transform();
          if (!below) go->transform().setParent(&p->transform());
          break;
        }
        case 3: go->transform().setLocalPosition({unit() * 4 - 2, unit(), unit() * 4 - 2}); break;
        case 4:
          if (auto* ps = go->GetComponent<engine::ParticleSystem>()) ps->Play();
          break;
        case 5:
          // Has to come before Destroy and add: the search climbs parent links that must still be
          // intact, and add might otherwise hang the new object under one that is going away.
          platformtest::ForgetWithEverythingUnder(objects, go);
          world.Destroy(go);
          add();
          break;
        default: add(); break;
      }
    }
    // Both results are taken after the step and without another in between, so they see the same
    // tree and the same clock.
    world.Step(1.0f / 30);
    if (objects.empty()) add();
    platform::CollectScene(world, got);
    want.Clear();
    Walk walk{want, world.time()};
    for (engine::GameObject* r : world.roots()) walk.Visit(*r, glm::mat4(1));
    auto same = [](const std::vector<platform::ShapeInstance>& a, const std::vector<platform::ShapeInstance>& b) {
      if (a.size() != b.size()) return false;
      // Matrices are compared bit by bit, so Walk has to multiply in the same order as
      // CollectScene; a harmless-looking regrouping there can fail this test through rounding.
      for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i].model, &b[i].model, sizeof(glm::mat4)) != 0 || a[i].color != b[i].color) return false;
      return true;
    };
    for (int k = 0; k < platform::SceneDraw::kKinds; ++k) {
      EXPECT_TRUE(same(got.opaque[k], want.opaque[k])) << "round " << round << " solids of kind " << k;
      EXPECT_TRUE(same(got.blended[k], want.blended[k])) << "round " << round << " see-through of kind " << k;
    }
    EXPECT_TRUE(same(got.ground, want.ground)) << "round " << round;
    EXPECT_EQ(got.canvases, want.canvases) << "round " << round;
    // CollectScene yields 22 particles for each playing system where Walk pushed one, so three
    // playing systems mean 66.
    ASSERT_EQ(got.particles.size(), want.particles.size() * 22) << "round " << round;  // a burst each
  }
}

}  // namespace

