#include "engine/ShapeGroup.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {
namespace {

// A model with one group, as a unit's template builds it; `tint` makes a look of its own.
PrefabRef Model(float tint) {
  return std::make_shared<Prefab>("Model", [tint](World& w) {
    GameObject* root = w.CreateObject("Model");
    auto* g = root->AddComponent<ShapeGroup>();
    g->Add("Body", ShapeKind::Capsule, {0, 0.4f, 0}, {0.4f, 0.8f, 0.4f}, {tint, 0.5f, 0.5f, 1});
    g->Add("Head", ShapeKind::Sphere, {0, 0.9f, 0}, glm::vec3(0.3f), {1, 0.8f, 0.7f, 1});
    for (ShapePart& p : g->parts) p.size *= 1.5f;  // grown while built, before it is created
    return root;
  });
}

ShapeGroup* GroupOf(GameObject* g) { return g->GetComponent<ShapeGroup>(); }

TEST(ShapeGroupTest, GroupsBuiltAlikeShareTheirPartsUntilOneChanges) {
  World world;
  ShapeGroup* a = GroupOf(world.Instantiate(Model(0.2f)));
  ShapeGroup* b = GroupOf(world.Instantiate(Model(0.2f)));
  ShapeGroup* other = GroupOf(world.Instantiate(Model(0.9f)));
  EXPECT_TRUE(a->parts.sharedWith(b->parts));
  EXPECT_FALSE(a->parts.sharedWith(other->parts));
  EXPECT_EQ(b->parts[0].size, glm::vec3(0.6f, 1.2f, 0.6f));  // built as each builder left it

  // A change reaches only the group changed.
  b->parts[1].color = {0, 0, 1, 1};
  EXPECT_FALSE(a->parts.sharedWith(b->parts));
  EXPECT_EQ(a->parts[1].color, glm::vec4(1, 0.8f, 0.7f, 1));
  EXPECT_EQ(b->parts[1].color, glm::vec4(0, 0, 1, 1));
  b->Add("Hat", ShapeKind::Cone, {0, 1.2f, 0}, glm::vec3(0.2f), {1, 0, 0, 1});
  EXPECT_EQ(a->parts.size(), 2u);
  EXPECT_EQ(b->parts.size(), 3u);

  // Later groups still find the copy the first one offered, after b left it.
  ShapeGroup* c = GroupOf(world.Instantiate(Model(0.2f)));
  EXPECT_TRUE(c->parts.sharedWith(a->parts));
  world.DestroyImmediate(&a->gameObject());
  world.Step(0.02f);
  ShapeGroup* d = GroupOf(world.Instantiate(Model(0.2f)));
  EXPECT_TRUE(d->parts.sharedWith(c->parts));
  EXPECT_EQ(d->parts[0].kind, ShapeKind::Capsule);
}

}  // namespace
}  // namespace engine
