/*
 * Converts between world points, screen pixels and clip space. Each conversion takes a fresh View
 * of the transform, field of view and screen size, so a camera moved mid-frame is seen at once.
 * Nothing is cached between calls.
 */
#include "engine/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

namespace {
struct View {
  glm::vec3 pos;
  glm::quat rot;
  glm::vec2 screen;
  float tanHalf;
  float aspect;
};

View ViewOf(const Camera& cam) {
  auto& self = const_cast<Camera&>(cam);
  View v;
  v.pos = self.transform().position();
  v.rot = glm::normalize(self.transform().rotation());
  v.screen = cam.screenSize();
  v.tanHalf = std::tan(glm::radians(cam.fovDegrees) * 0.5f);
  v.aspect = v.screen.x / v.screen.y;
  return v;
}
}  // namespace

glm::vec2 Camera::screenSize() const {
  glm::ivec2 s = const_cast<Camera*>(this)->world().screenSize();
  // A world without a usable size falls back to a portrait one, which keeps the aspect ratio from
  // dividing by zero.
  if (s.x <= 0 || s.y <= 0) return {540, 960};
  return glm::vec2(s);
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
  View v = ViewOf(*this);
  glm::vec3 local = glm::conjugate(v.rot) * (world - v.pos);
  float z = local.z;
  // a point in the camera's plane has no projection; keep it finite and far off screen
  float depth = std::abs(z) < 1e-6f ? (z < 0 ? -1e-6f : 1e-6f) : z;
  // With a 60 degree field, tanHalf is about 0.577, so a point 10 ahead and 5.77 up gets y = 1,
  // the top edge.
  glm::vec2 ndc(local.x / (depth * v.tanHalf * v.aspect), local.y / (depth * v.tanHalf));
  glm::vec2 px = (ndc * 0.5f + 0.5f) * v.screen;
  // The signed z tells a point behind the camera, whose x and y come out mirrored.
  return {px.x, px.y, z};
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 s) const {
  View v = ViewOf(*this);
  glm::vec2 ndc = glm::vec2(s) / v.screen * 2.0f - 1.0f;
  glm::vec3 local(ndc.x * s.z * v.tanHalf * v.aspect, ndc.y * s.z * v.tanHalf, s.z);
  return v.pos + v.rot * local;
}

Ray Camera::ScreenPointToRay(glm::vec2 pixels) const {
  View v = ViewOf(*this);
  // At depth 0 every pixel would land on the eye and leave no direction, so nearPlane must not be
  // 0.
  glm::vec3 onNear = ScreenToWorldPoint({pixels.x, pixels.y, nearPlane});
  glm::vec3 dir = glm::normalize(onNear - v.pos);
  return {onNear, dir};
}

glm::mat4 Camera::viewMatrix() const {
  View v = ViewOf(*this);
  glm::mat4 camToWorld = glm::translate(glm::mat4(1), v.pos) * glm::mat4_cast(v.rot);
  return glm::inverse(camToWorld);
}

glm::mat4 Camera::projectionMatrix() const {
  View v = ViewOf(*this);
  // camera space looks along +z; GL clip space expects -z, so flip z before projecting
  return glm::perspective(glm::radians(fovDegrees), v.aspect, nearPlane, farPlane) *
         glm::scale(glm::mat4(1), glm::vec3(1, 1, -1));
}

}  // namespace engine
