#pragma once
// Spins an object about its own vertical axis and bobs it up and down from where it started.
// Pickups and chests add it: set rotate/move and the speeds, then it runs every frame.
#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Component.h"

class AnimateObject : public engine::Component {
 public:
  bool rotate = false;
  float rotateSpeed = 90;  // degrees per second
  bool move = false;
  float moveSpeed = 0.5f;  // bob cycles per second
  float range = 0.15f;     // half the bob height: the object rises up to 2 x range
  float timer = 0;         // bob phase, radians
  glm::vec3 positionOrigin{0};

  void OnStart() override;  // positionOrigin <- world position
  void OnFrame() override;  // RotateObject if rotate, then MoveObject if move
  void RotateObject();
  void MoveObject();

 private:
  // One frame's turn, worked out again only when the angle changes (frames mostly last alike).
  float turnDegrees_ = std::numeric_limits<float>::quiet_NaN();
  glm::quat turn_{1, 0, 0, 0};
  // What depends only on the parent, kept while the parent stays where it was (compared bit for
  // bit, so the answers are the very ones worked out afresh): a pile's holder rarely moves, and
  // turning the bob back into the holder's space every frame was most of a board's frame.
  bool parentSeen_ = false;
  bool parentRotSeen_ = false;
  glm::mat4 parentWorld_{1};
  glm::mat4 parentInverse_{1};
  glm::quat parentRot_{1, 0, 0, 0};
  glm::quat parentRotInverse_{1, 0, 0, 0};
  const engine::Transform* holderHint_ = nullptr;  // the parent at the last frame, for prefetching only
};
