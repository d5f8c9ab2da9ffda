/*
 * Checks the object tree: how transforms combine down the parent chain, how rotations convert to
 * and from angles and directions, and how children and components are found. World values are
 * worked out from the local ones and the parents, so tests often change a parent and then read the
 * child. Angles are in degrees, forward is +z and up is +y.
 */
#include "engine/GameObject.h"

#include <gtest/gtest.h>

#include "engine/World.h"

namespace engine {
namespace {

void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Same rotation (q and -q are the same turn).
void ExpectSameRotation(glm::quat a, glm::quat b) {
  EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-4f);
}

TEST(Transform, ReparentKeepsWorldPlacementUnlessAskedNotTo) {
  World w;
  GameObject* parent = w.CreateObject("parent");
  parent->transform().setPosition({10, 0, 0});
  parent->transform().setRotation(Euler({0, 90, 0}));
  parent->transform().setLocalScale({2, 2, 2});
  GameObject* obj = w.CreateObject("obj");
  obj->transform().setPosition({1, 2, 3});
  obj->transform().setRotation(Euler({30, 0, 0}));

  obj->transform().setParent(&parent->transform());
  ExpectNear(obj->transform().position(), {1, 2, 3});
  ExpectSameRotation(obj->transform().rotation(), Euler({30, 0, 0}));
  // The world scale stays 1 under a parent scaled by 2, which is why the local scale below becomes
  // 0.5.
  ExpectNear(obj->transform().lossyScale(), {1, 1, 1});
  ExpectNear(obj->transform().localScale(), {0.5f, 0.5f, 0.5f});
  // the local values went through the parent: offset (-9, 2, 3) turned back by 90 about y, halved
  ExpectNear(obj->transform().localPosition(), {-1.5f, 1, -4.5f});

  obj->transform().setParent(nullptr, false);  // local values kept, so it moves
  ExpectNear(obj->transform().position(), {-1.5f, 1, -4.5f});
  // An object that loses its parent joins the end of the world's root list.
  EXPECT_EQ(w.roots().back(), obj);

  // a parent cannot become its own descendant's child
  obj->transform().setParent(&parent->transform());
  // The request is ignored, since obj is already below parent; accepting it would close a loop
  // that no walk up the parents could leave.
  parent->transform().setParent(&obj->transform());
  EXPECT_EQ(parent->transform().parent(), nullptr);
}

TEST(Transform, ChildMovesWithParentAndConvertsPoints) {
  World w;
  GameObject* parent = w.CreateObject("parent");
  GameObject* child = w.CreateObject("child", &parent->transform());
  child->transform().setLocalPosition({0, 0, 1});
  parent->transform().setPosition({5, 0, 0});
  parent->transform().setEulerAngles({0, 90, 0});
  // The parent's quarter turn about y takes the child's local +z to +x, so the child sits at 5 + 1
  // = 6.
  ExpectNear(child->transform().position(), {6, 0, 0});
  ExpectNear(child->transform().forward(), {1, 0, 0});
  ExpectNear(parent->transform().InverseTransformPoint({6, 0, 0}), {0, 0, 1});
  // A direction is turned but not shifted, so the parent's position of 5 does not appear.
  ExpectNear(parent->transform().TransformDirection({0, 0, 1}), {1, 0, 0});
}

TEST(Transform, EulerAndLookRotationRoundTrip) {
  const glm::vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {0, 270, 0}, {45, 180, 0}, {350, 5, 120}, {89, 0, 0}};
  for (glm::vec3 e : cases) {
    SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
    glm::quat q = Euler(e);
    // Compares the turns, not the angles, because different angle triples can describe the same
    // rotation.
    ExpectSameRotation(Euler(ToEuler(q)), q);
  }
  ExpectNear(ToEuler(Euler({10, 20, 30})), {10, 20, 30}, 1e-3f);
  // Angles come back in the range from 0 to 360, so -90 reads as 270.
  ExpectNear(ToEuler(Euler({-90, 0, 0})), {270, 0, 0}, 1e-2f);  // straight up, no NaN
  // Y then X then Z: z turns first, in the object's own frame
  ExpectNear(Euler({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
  // A positive turn about x tips forward downwards.
  ExpectNear(Euler({90, 0, 0}) * glm::vec3(0, 0, 1), {0, -1, 0});

  // The last two directions run along the up axis, where up gives no hint for the roll; the result
  // must still be a unit rotation facing the right way. (1, 1, 1) shows that the input need not
  // have length 1.
  const glm::vec3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, -1, 0}, {0, 1, 0}};
  for (glm::vec3 d : dirs) {
    glm::quat q = LookRotation(d);
    ExpectNear(q * glm::vec3(0, 0, 1), glm::normalize(d));
    EXPECT_NEAR(glm::length(q), 1, 1e-5);
  }
  ExpectNear(LookRotation({1, 0, 0}) * glm::vec3(0, 1, 0), {0, 1, 0});

  World w;
  GameObject* g = w.CreateObject("g");
  g->transform().setPosition({1, 1, 1});
  // The argument is a point to face, not a direction: from (1, 1, 1) to (1, 1, 5) is straight
  // along +z.
  g->transform().lookAt({1, 1, 5});
  ExpectNear(g->transform().forward(), {0, 0, 1});
}

TEST(Transform, ChildrenOrderAndRelativeFind) {
  World w;
  GameObject* root = w.CreateObject("root");
  GameObject* a = w.CreateObject("a", &root->transform());
  GameObject* b = w.CreateObject("b", &root->transform());
  GameObject* deep = w.CreateObject("deep", &b->transform());
  EXPECT_EQ(root->transform().child(1), &b->transform());
  // Moving b to the front pushes a back to index 1.
  b->transform().setSiblingIndex(0);
  EXPECT_EQ(root->transform().child(0), &b->transform());
  EXPECT_EQ(a->transform().siblingIndex(), 1);
  EXPECT_EQ(root->transform().child(5), nullptr);
  EXPECT_EQ(root->transform().Find("b/deep"), &deep->transform());
  // Find follows a path from the direct children and does not search deeper levels for a bare
  // name.
  EXPECT_EQ(root->transform().Find("deep"), nullptr);
  // None of the three objects on this path was given a component, and their transforms do not
  // count as one.
  EXPECT_EQ(deep->GetComponentInParent<Component>(), nullptr);
}

TEST(GameObject, ComponentsFoundByKindInChildrenDepthFirst) {
  struct Base : Component {
    int id = 0;
  };
  // A lookup for Base must also find this subclass.
  struct Derived : Base {};
  World w;
  GameObject* root = w.CreateObject("root");
  GameObject* c1 = w.CreateObject("c1", &root->transform());
  GameObject* c2 = w.CreateObject("c2", &root->transform());
  GameObject* c11 = w.CreateObject("c11", &c1->transform());
  c2->AddComponent<Base>()->id = 3;
  c11->AddComponent<Derived>()->id = 2;
  EXPECT_EQ(root->GetComponent<Base>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Base>()->id, 2);  // c1's subtree before c2
  EXPECT_EQ(root->GetComponentInChildren<Derived>()->id, 2);
  c1->SetActive(false);
  // Switching off c1 hides its whole subtree, although c11 itself was not switched off, so the
  // search moves on to c2. Passing true below brings it back.
  EXPECT_EQ(root->GetComponentInChildren<Base>()->id, 3);
  EXPECT_EQ(root->GetComponentInChildren<Base>(true)->id, 2);
  // The upward search begins with the object itself.
  EXPECT_EQ(c11->GetComponentInParent<Base>(), c11->GetComponent<Base>());
}

}  // namespace
}  // namespace engine
