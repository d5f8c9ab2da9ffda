#pragma once
// Perspective camera. The view is the camera object's world position and rotation, looking
// along its forward (+z local) with +y local up; scale is ignored. The aspect ratio comes
// from World::screenSize(). Screen points are pixels, origin bottom-left, y up; their z is
// the depth along the view axis in world units.
#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/Physics.h"

namespace engine {

class Camera : public Component {
 public:
  float fovDegrees = 60;  // vertical
  float nearPlane = 0.3f;
  float farPlane = 1000;

  glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
  glm::vec3 ScreenToWorldPoint(glm::vec3 screenAndDepth) const;
  Ray ScreenPointToRay(glm::vec2 pixels) const;  // starts on the near plane, normalised

  glm::vec2 screenSize() const;
  glm::mat4 viewMatrix() const;        // world -> camera (x right, y up, z forward)
  glm::mat4 projectionMatrix() const;  // for the renderer: camera space -> clip (GL depth)
};

}  // namespace engine
