#pragma once
// Tweens and delayed calls. Everything runs on game time inside the World's tween phase
// (TweenRunner::Update, once per frame). A tween holds its target through engine::Ref and
// stops quietly (no callback) once the target object or component is destroyed.
//
// Timing: a tween created during a frame gets its first Update in that frame's tween phase.
// Start values are read when the tween starts moving (after its delay), so a tween queued
// behind another one picks up where the first left the target. Duration 0 completes at the
// next Update with the end value set.
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class World;
class Transform;
class Component;
class RectUI;
class Image;
class Text;

enum class Ease { Default /*= OutQuad*/, Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic,
                  InOutCubic, InSine, OutSine, InOutSine, OutBack, InBack, InOutBack, OutBounce, OutElastic };

// Eased progress for t in 0..1 (0 -> 0, 1 -> 1; Back and Elastic overshoot in between).
float Evaluate(Ease ease, float t);

namespace detail {
struct TweenState;
struct DelayState;
}  // namespace detail

class Tween {  // cheap shared handle, default empty
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::TweenState> s) : s_(std::move(s)) {}
  Tween& SetEase(Ease);
  Tween& SetDelay(float seconds);
  Tween& OnComplete(std::function<void()>);  // once, after the final value is set
  Tween& OnUpdate(std::function<void()>);    // after every update that changed the value
  bool IsActive() const;    // true until complete or killed (false for an empty handle)
  bool IsComplete() const;  // reached its end value
  // false: stop where it is, no callback. true: jump to the end value and call OnComplete.
  void Kill(bool complete = false);
  bool valid() const { return s_ != nullptr; }

 private:
  std::shared_ptr<detail::TweenState> s_;
};

class DelayedCall {  // handle of Delay(); default empty
 public:
  DelayedCall() = default;
  explicit DelayedCall(std::shared_ptr<detail::DelayState> s) : s_(std::move(s)) {}
  bool IsActive() const;  // until it has run or was killed
  void Kill();

 private:
  std::shared_ptr<detail::DelayState> s_;
};

// Owned by the World (World::tweens()); the World calls Update(dt) once per frame.
class TweenRunner {
 public:
  explicit TweenRunner(World& world);
  ~TweenRunner();
  TweenRunner(const TweenRunner&) = delete;
  TweenRunner& operator=(const TweenRunner&) = delete;

  void Update(float dt);
  Tween Add(std::shared_ptr<detail::TweenState>);
  DelayedCall AddDelay(float seconds, std::function<void()> fn);
  void KillTarget(const void* target);  // kill (no callback) every tween on that target
  void Clear();                         // kill everything quietly (scene teardown)
  int activeTweens() const;
  int activeDelays() const;
  World& world() { return world_; }

 private:
  World& world_;
  std::vector<std::shared_ptr<detail::TweenState>> tweens_;
  std::vector<std::shared_ptr<detail::DelayState>> delays_;
};

namespace tween {
// Transform tweens use world or local values as named. On an object with a RectUI the
// world position is its screen point (see UI.h), so Move works for UI objects too.
Tween Move(Transform&, glm::vec3 to, float dur);
Tween MoveLocal(Transform&, glm::vec3 to, float dur);
Tween MoveLocalAxis(Transform&, int axis, float to, float dur);  // axis 0 x, 1 y, 2 z
Tween Rotate(Transform&, glm::quat to, float dur);               // world rotation, slerp
Tween RotateEuler(Transform&, glm::vec3 degrees, float dur);     // world rotation to Euler(degrees)
Tween RotateLocal(Transform&, glm::quat to, float dur);
Tween Scale(Transform&, glm::vec3 to, float dur);                // local scale
Tween Size(RectUI&, glm::vec2 to, float dur);
Tween Fade(Image&, float alpha, float dur);
Tween FadeText(Text&, float alpha, float dur);
Tween Number(World&, float from, float to, float dur, std::function<void(float)> onValue);
}  // namespace tween

DelayedCall Delay(World&, float seconds, std::function<void()>);  // real time (= game time here)
void KillTweens(Transform&);   // every tween on that transform
void KillTweens(Component&);   // every tween on that component (Size/Fade/FadeText)

}  // namespace engine
