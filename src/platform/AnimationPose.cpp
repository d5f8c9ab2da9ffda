/*
 * Computes a pose from the clock and the animator's last trigger, state time and parameters, and
 * turns a pose into a matrix. A trigger outranks the State integer, which outranks the Offset
 * float; slow breathing is what remains. Looping motions run on the clock, while dying and opening
 * run on the state time, so they play out once.
 */
#include "platform/AnimationPose.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Animator.h"
#include "engine/GameObject.h"

namespace platform {

namespace {

constexpr float kTwoPi = 6.2831853f;

// A hop of `height` at `rate` per second, squashed as it lands.
Pose Hop(float t, float rate, float height, float squash) {
  Pose p;
  const float h = std::abs(std::sin(t * rate * kTwoPi * 0.5f));
  p.offset.y = height * h;
  // The sixth power keeps the squash close to the ground: full at h = 0, but 1/64 of it at h =
  // 0.5.
  const float landing = std::pow(1.0f - h, 6.0f);
  p.scale = {1 + squash * landing, 1 - squash * landing, 1 + squash * landing};
  return p;
}

Pose Breathe(float t, float amount) {
  Pose p;
  const float s = std::sin(t * 0.8f * kTwoPi);
  p.scale = {1 - amount * 0.4f * s, 1 + amount * s, 1 - amount * 0.4f * s};
  return p;
}

}  // namespace

Pose PoseOf(const engine::Animator& a, double time, float phase) {
  // The wrap keeps the float fine-grained in a long session. The looping rates below all make
  // whole cycles in 1000 seconds (0.9 makes 900), so nothing jumps there.
  const float t = static_cast<float>(std::fmod(time, 1000.0)) + phase * 10.0f;
  const float st = a.stateTime;
  const std::string& trigger = a.lastTrigger;
  if (trigger == "die") {
    Pose p;
    const float k = std::clamp(1.0f - st / 0.6f, 0.0f, 1.0f);
    // The floor keeps the scale off zero, so the matrix stays invertible after 0.6 s.
    p.scale = glm::vec3(std::max(k, 0.001f));
    p.eulerDegrees.y = 360.0f * (1 - k);
    return p;
  }
  if (trigger == "attack") {
    Pose p = Hop(t, 1.6f, 0.08f, 0.12f);
    p.offset.z = 0.12f * std::max(0.0f, std::sin(t * 1.6f * kTwoPi));
    p.eulerDegrees.x = 10.0f * std::max(0.0f, std::sin(t * 1.6f * kTwoPi));
    return p;
  }
  if (trigger == "open") {
    Pose p;
    const float pop = 0.3f * std::exp(-4.0f * st) * std::sin(14.0f * st);
    p.scale = glm::vec3(1 + pop);
    return p;
  }
  if (!trigger.empty()) return Breathe(t, 0.04f);  // "idle"
  switch (a.GetInteger("State")) {
    case 1: {  // working: hacking away
      Pose p = Hop(t, 2.2f, 0.10f, 0.14f);
      p.eulerDegrees.x = 14.0f * std::sin(t * 2.2f * kTwoPi);
      return p;
    }
    case 2: return Hop(t, 4.0f, 0.06f, 0.08f);  // running
    case 3: {                                   // cheering
      Pose p = Hop(t, 1.6f, 0.28f, 0.18f);
      p.eulerDegrees.y = 20.0f * std::sin(t * 0.8f * kTwoPi);
      return p;
    }
    default: break;
  }
  if (a.GetFloat("Offset") != 0.0f) {  // an egg: rocks on its base
    Pose p;
    p.eulerDegrees.z = 7.0f * std::sin((t * 0.9f + a.GetFloat("Offset")) * kTwoPi);
    return p;
  }
  return Breathe(t, 0.03f);
}

glm::mat4 PoseMatrix(const Pose& p) {
  // Points are scaled first, then turned, then moved, so a squash follows the shape's own axes.
  glm::mat4 m = glm::translate(glm::mat4(1), p.offset);
  m *= glm::mat4_cast(engine::Euler(p.eulerDegrees));
  return glm::scale(m, p.scale);
}

}  // namespace platform
