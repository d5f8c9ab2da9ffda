// What one walk over the scene hands the renderer: only what the scene holds and shows.
#include "platform/SceneRenderer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Particles.h"
#include "engine/ShapeGroup.h"
#include "engine/UI.h"
#include "engine/World.h"

namespace {

using engine::ShapeKind;

engine::Shape* AddShape(engine::GameObject* go, ShapeKind kind, glm::vec3 size, glm::vec4 color) {
  return go->AddComponent<engine::Shape>(kind, size, color);
}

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
  const glm::vec3 top = glm::vec3(s.model * glm::vec4(0, 0.5f, 0, 1));
  EXPECT_NEAR(glm::distance(centre, glm::vec3(2, 2, 0)), 0, 1e-5f);
  EXPECT_NEAR(top.y - centre.y, 0.5f, 1e-5f);
  EXPECT_EQ(s.color, glm::vec4(1, 0, 0, 1));
}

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
    const auto& bodies = draw.opaque[static_cast<int>(ShapeKind::Capsule)];
    ASSERT_EQ(bodies.size(), 2u);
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
  for (const Part& p : parts) {
    group->Add(p.name, p.kind, p.at, p.size, p.color).turned(engine::Euler(p.turn));
    engine::GameObject* child = world.CreateObject(p.name, &visual->transform());
    child->transform().setLocalPosition(p.at);
    child->transform().setLocalRotation(engine::Euler(p.turn));
    AddShape(child, p.kind, p.size, p.color);
  }
  // a sword: a grip turned in the hand, its blade hanging from it
  const int grip = group->AddPivot("Sword", {0.3f, 0.4f, 0.1f}, engine::Euler({35, 0, 0}));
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
    EXPECT_EQ(draw.shapeCount(), 12u) << "the hidden part, the hidden child and the grips are left out";
    for (int k = 0; k < platform::SceneDraw::kKinds; ++k)
      for (const auto* list : {&draw.opaque[k], &draw.blended[k]}) {
        ASSERT_EQ(list->size() % 2, 0u) << "kind " << k;
        const size_t half = list->size() / 2;
        for (size_t i = 0; i < half; ++i)
          EXPECT_EQ(std::memcmp(&(*list)[i], &(*list)[half + i], sizeof(platform::ShapeInstance)), 0)
              << "kind " << k << " part " << i << " frame " << f;
      }
  }
}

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
  EXPECT_TRUE(draw.particles.empty());
  EXPECT_EQ(draw.shapeCount(), 0u);
  ASSERT_EQ(draw.canvases.size(), 1u);

  ps->Play();
  world.Step(0.1f);
  platform::CollectScene(world, draw);
  ASSERT_FALSE(draw.particles.empty());
  for (const auto& p : draw.particles) EXPECT_LT(glm::distance(glm::vec3(p.centre), glm::vec3(0, 1, 0)), 2.0f);
  for (int f = 0; f < 40; ++f) world.Step(0.02f);  // past its duration
  platform::CollectScene(world, draw);
  EXPECT_TRUE(draw.particles.empty());
}

}  // namespace
