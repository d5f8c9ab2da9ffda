#pragma once
// The small motion an Animator's state gives the shapes under it: knights hop while they work,
// run and cheer, and breathe while idle; monsters lunge on "attack" and sink on "die"; eggs wobble;
// a chest pops on "open". Drawn only: the scene's transforms are never written.
#include <glm/glm.hpp>

namespace engine {
class Animator;
}

namespace platform {

struct Pose {
  glm::vec3 offset{0};       // in the animator object's local space
  glm::vec3 scale{1};
  glm::vec3 eulerDegrees{0};
};

// time: game seconds; phase: 0..1 so that neighbours do not move in step.
Pose PoseOf(const engine::Animator& animator, double time, float phase);
glm::mat4 PoseMatrix(const Pose& pose);

}  // namespace platform
