#pragma once
// Spins an object about its own vertical axis and bobs it up and down from where it started.
// Pickups and chests add it: set rotate/move and the speeds, then it runs every frame.
#include <cstring>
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
  template <class T>
  struct KeptInverse {
    bool seen = false;
    T of{};
    T inverse{};
    const T& For(const T& v) {
      if (!seen || std::memcmp(&v, &of, sizeof v) != 0) {
        seen = true;
        of = v;
        inverse = glm::inverse(v);
      }
      return inverse;
    }
  };
  KeptInverse<glm::mat4> parentWorld_;  // the parent's world matrix, for the bob
  KeptInverse<glm::quat> parentRot_;    // the parent's world turn, for the spin
  const engine::Transform* holderHint_ = nullptr;  // the parent at the last frame, for prefetching only
};
