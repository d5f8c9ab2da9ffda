/*
 * Checks the camera's mapping between world points and screen pixels in both directions, then ties
 * it to the rendering matrices and to ray casts. Screen x and y are pixels with y growing upwards,
 * and z carries the depth, which the way back needs.
 */
#include "engine/Camera.h"

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {
namespace {

constexpr float kEps = 1e-3f;

TEST(CameraTest, StraightAheadIsTheScreenCentre) {
  World world;  // 540 x 960
  auto* cam = world.CreateObject("Main Camera")->AddComponent<Camera>();
  cam->transform().setPosition({1, 2, 3});
  glm::vec3 s = cam->WorldToScreenPoint({1, 2, 13});
  EXPECT_NEAR(s.x, 270, kEps);
  EXPECT_NEAR(s.y, 480, kEps);
  EXPECT_NEAR(s.z, 10, kEps);
  // the top edge at depth d is d * tan(30 degrees) up; right is +x, up is +y
  glm::vec3 top = cam->WorldToScreenPoint({1, 2 + 10 * std::tan(glm::radians(30.0f)), 13});
  EXPECT_NEAR(top.y, 960, kEps);
  EXPECT_GT(cam->WorldToScreenPoint({2, 2, 13}).x, 270);
  // The camera must follow a new screen size without being told: the centre moves to 1080 / 2 =
  // 540.
  world.setScreenSize({1080, 1920});
  EXPECT_NEAR(cam->WorldToScreenPoint({1, 2, 13}).x, 540, kEps);
}

TEST(CameraTest, ProjectionRoundTripsAndRaysHitWhatTheyShow) {
  World world;
  auto* cam = world.CreateObject("Main Camera")->AddComponent<Camera>();
  cam->transform().setPosition({0, 12, -9});
  cam->transform().setRotation(Euler({50, 20, 0}));
  cam->fovDegrees = 45;
  const glm::vec3 points[] = {{0, 0, 0}, {3, 1, 2}, {-4, 0.5f, 6}, {2, -1, -3}};
  for (glm::vec3 p : points) {
    SCOPED_TRACE(p.x);
    glm::vec3 s = cam->WorldToScreenPoint(p);
    // Depth is measured along the view direction, not as the straight distance to the point.
    EXPECT_NEAR(s.z, glm::dot(p - cam->transform().position(), cam->transform().forward()), kEps);
    glm::vec3 back = cam->ScreenToWorldPoint(s);
    EXPECT_NEAR(glm::length(back - p), 0, kEps);

    // the renderer's matrices put the point on the same pixel
    glm::vec4 clip = cam->projectionMatrix() * cam->viewMatrix() * glm::vec4(p, 1);
    // Dividing by w gives -1 to 1, which is then mapped to 0 to 1 and scaled to pixels; 0 lands on
    // 270 of 540.
    glm::vec2 px = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * cam->screenSize();
    EXPECT_NEAR(glm::length(px - glm::vec2(s)), 0, 0.01f);

    Ray ray = cam->ScreenPointToRay(glm::vec2(s));
    EXPECT_NEAR(glm::length(ray.direction), 1, kEps);
    glm::vec3 toP = p - ray.origin;
    // With a unit direction, the cross product's length is the point's distance from the ray's
    // line, so the check holds wherever on that line the ray starts.
    EXPECT_NEAR(glm::length(glm::cross(toP, ray.direction)), 0, kEps * glm::length(toP));
  }
  // through the projection of a collider's centre, the ray cast hits that collider
  auto* target = world.CreateObject("Cell")->AddComponent<SphereCollider>();
  target->transform().setPosition({3, 1, 2});
  // A second collider off to the side makes the cast choose, so hitting just anything is not
  // enough.
  world.CreateObject("Blocker")->AddComponent<BoxCollider>()->transform().setPosition({-3, 1, 2});
  RaycastHit hit;
  ASSERT_TRUE(physics::Raycast(world, cam->ScreenPointToRay(glm::vec2(cam->WorldToScreenPoint({3, 1, 2}))), hit));
  EXPECT_EQ(hit.collider, target);
}

}  // namespace
}  // namespace engine
