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
  t.setRotation(t.rotation() * engine::Euler({0.0f, rotateSpeed * deltaTime(), 0.0f}));
}

void AnimateObject::MoveObject() {
  constexpr float kPi = 3.1415927f;
  constexpr float kTwoPi = 6.2831855f;
  timer += deltaTime() * (moveSpeed * kPi * 2.0f);
  if (timer > kTwoPi) timer -= kTwoPi;
  transform().setPosition(
      {positionOrigin.x, positionOrigin.y + range - std::cos(timer) * range, positionOrigin.z});
}
