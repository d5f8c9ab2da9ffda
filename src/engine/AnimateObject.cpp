#include "engine/AnimateObject.h"

#include <cmath>

#include "engine/GameObject.h"

void AnimateObject::OnStart() { positionOrigin = transform().position(); }

void AnimateObject::OnFrame() {
  if (rotate) RotateObject();
  if (move) MoveObject();
}

void AnimateObject::RotateObject() {
  engine::Transform& t = transform();
  const float degrees = rotateSpeed * deltaTime();
  if (degrees != turnDegrees_) {
    turnDegrees_ = degrees;
    turn_ = engine::Euler({0.0f, degrees, 0.0f});
  }
  t.setRotation(t.rotation() * turn_);
}

void AnimateObject::MoveObject() {
  constexpr float kPi = 3.1415927f;
  constexpr float kTwoPi = 6.2831855f;
  timer += deltaTime() * (moveSpeed * kPi * 2.0f);
  if (timer > kTwoPi) timer -= kTwoPi;
  transform().setPosition(
      {positionOrigin.x, positionOrigin.y + range - std::cos(timer) * range, positionOrigin.z});
}
