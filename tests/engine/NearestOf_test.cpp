/*
 * Checks a search that returns the element of a pointer list nearest to a point among those a
 * predicate keeps, or null when none is kept. One test uses plain structs that carry their own
 * position, the other colliders, which are placed by the transform of their object.
 */
#include "engine/NearestOf.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/World.h"

namespace engine {
namespace {

struct Spot {  // placed by its Position, as a board cell is
  int index;
  glm::vec3 Position;
  bool open = true;
};

TEST(NearestOf, ClosestKeptElementFirstOnATie) {
  // Spots 0 and 4 share one place, so the first case below is a tie as well and index 0 must win.
  std::vector<Spot> spots = {{0, {-1, 0, 0}}, {1, {1, 0, 0}}, {2, {0, 0, 3}, false}, {3, {0, 0, 2}}, {4, {-1, 0, 0}}};
  std::vector<Spot*> all;
  for (Spot& s : spots) all.push_back(&s);
  const auto open = [](Spot* s) { return s->open; };
  const struct {
    glm::vec3 point;
    int want;  // -1: none
  } cases[] = {
      {{-0.9f, 5, 0}, 0},
      {{0, 0, 0}, 0},  // equally far from 0, 1 and 4: the first listed
      {{0.01f, 0, 0}, 1},
      {{0, 0, 2.9f}, 3},  // 2 is nearer but not kept
  };
  for (const auto& c : cases) {
    Spot* got = NearestOf(all, c.point, open);
    EXPECT_EQ(got ? got->index : -1, c.want) << c.point.x << "," << c.point.y << "," << c.point.z;
  }
  EXPECT_EQ(NearestOf(all, glm::vec3(0), [](Spot*) { return false; }), nullptr);
  EXPECT_EQ(NearestOf(std::vector<Spot*>{}, glm::vec3(0), open), nullptr);
}

TEST(NearestOf, ComponentsAreMeasuredFromTheirObjectsPlace) {
  World world;
  std::vector<BoxCollider*> boxes;
  for (glm::vec3 at : {glm::vec3(0, 0, 10), glm::vec3(4, 0, 0), glm::vec3(-3, 0, 0)}) {
    GameObject* g = world.CreateObject("Box");
    g->transform().setPosition(at);
    boxes.push_back(g->AddComponent<BoxCollider>());
  }
  const auto any = [](BoxCollider*) { return true; };
  EXPECT_EQ(NearestOf(boxes, {0, 0, 0}, any), boxes[2]);
  EXPECT_EQ(NearestOf(boxes, {0, 0, 8}, any), boxes[0]);
  // Box 2 goes from 3 to 9 units away, which leaves box 1, at 4, the nearest.
  boxes[2]->gameObject().transform().setPosition({0, 0, 9});  // where it stands now, not where it began
  EXPECT_EQ(NearestOf(boxes, {0, 0, 0}, any), boxes[1]);
}

}  // namespace
}  // namespace engine
