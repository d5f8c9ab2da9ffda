/*
 * Chooses the camera's vertical view angle so that the eight corners of the bounds fall inside the
 * screen area left free by the reserves, within the angle limits, then shifts the followers'
 * children to match. Frame is called every frame but works only when the screen size differs from
 * the last one framed; that size and its tangent are kept to compute the shift.
 */
#include "ui/CameraFraming.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/UI.h"
#include "engine/World.h"

float CameraFraming::FitFov(glm::vec2 screen) const {
  auto* cam = gameObject().GetComponent<engine::Camera>();
  if (!cam || screen.x <= 0 || screen.y <= 0) return cam ? cam->fovDegrees : 60.0f;
  const glm::mat4 view = cam->viewMatrix();
  // The free part of the screen in normalised device units (-1..1 on each axis).
  const float top = 1.0f - 2.0f * reserveTop / screen.y;
  // With 200 units reserved on a height of 2000, the free part ends at 0.8 of the half height.
  const float bottom = 1.0f - 2.0f * reserveBottom / screen.y;
  const float side = 1.0f - 2.0f * reserveSides / screen.x;
  const float aspect = screen.x / screen.y;
  float need = 0.05f;  // tan of half the vertical view angle
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 p{i & 1 ? boundsMax.x : boundsMin.x, i & 2 ? boundsMax.y : boundsMin.y,
                      i & 4 ? boundsMax.z : boundsMin.z};
    const glm::vec3 v = glm::vec3(view * glm::vec4(p, 1.0f));
    if (v.z <= 0.1f) continue;  // behind the camera: nothing a view angle can do
    // These are slopes from the view axis: a corner at y 0.4 with top 0.8 needs a half-angle
    // tangent of 0.5, a full angle of about 53 degrees.
    const float y = v.y / v.z, x = std::abs(v.x / v.z);
    if (y > 0 && top > 0.05f) need = std::max(need, y / top);
    if (y < 0 && bottom > 0.05f) need = std::max(need, -y / bottom);
    // The horizontal tangent is the vertical one times the aspect, so dividing by the aspect turns
    // a width into the vertical angle it needs.
    if (side > 0.05f) need = std::max(need, x / (aspect * side));
  }
  const float fov = glm::degrees(2.0f * std::atan(need));
  return std::clamp(fov, kMinFov, kMaxFov);
}

void CameraFraming::Frame() {
  const glm::vec2 screen(world().screenSize());
  if (screen == framedFor_) return;
  auto* cam = gameObject().GetComponent<engine::Camera>();
  if (!cam) return;
  cam->fovDegrees = FitFov(screen);
  const float tanHalf = std::tan(glm::radians(cam->fovDegrees) * 0.5f);
  if (framedTan_ > 0 && framedFor_.y > 0) {
    // pixels per unit of view slope, before and after
    const float k = (screen.y / tanHalf) / (framedFor_.y / framedTan_);
    // With an unchanged angle, a height going from 1000 to 2000 gives k = 2: a child 100 from the
    // old centre lands 200 from the new one.
    for (const auto& f : followers) {
      if (!f) continue;
      engine::Transform& t = f->transform();
      for (int i = 0; i < t.childCount(); ++i) {
        auto* r = t.child(i)->gameObject().GetComponent<engine::RectUI>();
        if (!r) continue;
        r->setPivotPosition(screen * 0.5f + (r->pivotPosition() - framedFor_ * 0.5f) * k);
      }
    }
  }
  framedFor_ = screen;
  framedTan_ = tanHalf;
}
