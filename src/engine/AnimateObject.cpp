#include "engine/AnimateObject.h"

#include <cmath>
#include <cstring>

#include "engine/GameObject.h"

void AnimateObject::OnStart() { positionOrigin = transform().position(); }

namespace {
// Asks for every line of a transform at once (a few cache lines; only a hint).
void PrefetchTransform(const engine::Transform* t) {
  const char* p = reinterpret_cast<const char*>(t);
  for (size_t at = 0; at < sizeof(engine::Transform); at += 64) __builtin_prefetch(p + at);
  __builtin_prefetch(p + sizeof(engine::Transform) - 1);
}
}  // namespace

void AnimateObject::OnFrame() {
  // On a big board the piece's transform and its holder's are misses, the holder's found only
  // through the piece's: asked for together (the holder as last seen), they come in one wait.
  PrefetchTransform(&transform());
  if (holderHint_) PrefetchTransform(holderHint_);
  if (rotate) RotateObject();
  if (move) MoveObject();
  holderHint_ = transform().parent();
}

void AnimateObject::RotateObject() {
  engine::Transform& t = transform();
  const float degrees = rotateSpeed * deltaTime();
  if (degrees != turnDegrees_) {
    turnDegrees_ = degrees;
    turn_ = engine::Euler({0.0f, degrees, 0.0f});
  }
  const engine::Transform* parent = t.parent();
  if (!parent || t.uiRect()) {  // a UI rect is woken on each write that walks: the plain way
    t.setRotation(t.rotation() * turn_);
    return;
  }
  // Transform::setRotation(rotation() * turn), worked out here with the parent's inverse turn kept
  // while the parent's turn is unchanged. The world turn is worked out without filling the
  // transform's cache: a cache read since the last frame's write would make that write walk the
  // crystals again, though they are still marked from the frame before.
  const glm::quat pr = parent->rotation();
  const glm::quat q = glm::normalize(glm::normalize(pr * t.localRotation()) * turn_);
  t.setLocalRotation(parentRot_.For(pr) * q);
}

void AnimateObject::MoveObject() {
  constexpr float kPi = 3.1415927f;
  constexpr float kTwoPi = 6.2831855f;
  timer += deltaTime() * (moveSpeed * kPi * 2.0f);
  if (timer > kTwoPi) timer -= kTwoPi;
  engine::Transform& t = transform();
  const glm::vec3 p{positionOrigin.x, positionOrigin.y + range - std::cos(timer) * range, positionOrigin.z};
  const engine::Transform* parent = t.parent();
  if (!parent) {
    t.setPosition(p);
    return;
  }
  // Transform::setPosition, with the parent's inverse matrix kept while its world matrix is unchanged.
  t.setLocalPosition(glm::vec3(parentWorld_.For(parent->localToWorld()) * glm::vec4(p, 1)));
}
