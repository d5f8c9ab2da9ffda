#pragma once
// Spins an object about its own vertical axis and bobs it up and down from where it started.
// Pickups and chests add it: set rotate/move and the speeds, then it runs every frame.
#include <glm/glm.hpp>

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
};
