/*
 * Runs timed value changes and delayed calls from state blocks shared between the runner's lists
 * and the caller's handles. A builder fills a block with closures that test the target, read the
 * start value and write the eased one, then adds it to the World's runner. Each Update runs the
 * due delays first, then advances the tweens. Handles write to the same block, so a kill counts at
 * once, while the entry stays listed until an Update or Clear removes it.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/UI.h"
#include "engine/World.h"

namespace engine {

namespace detail {
struct TweenState {
  float duration = 0;
  float delay = 0;
  // Includes the delay, so progress is (elapsed - delay) / duration.
  float elapsed = 0;
  Ease ease = Ease::Default;
  bool started = false;
  bool complete = false;
  bool killed = false;
  // Only compared by address in KillTarget, never followed; stays null for Number tweens.
  const void* target = nullptr;
  std::function<bool()> alive;       // target still there
  std::function<void()> begin;       // reads the start values
  std::function<void(float)> apply;  // eased progress, may leave 0..1 for Back/Elastic
  std::function<void()> onComplete;
  std::function<void()> onUpdate;
  bool active() const { return !complete && !killed; }
};

struct DelayState {
  float remaining = 0;
  bool active = true;
  std::function<void()> fn;
};
}  // namespace detail

using detail::DelayState;
using detail::TweenState;

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;

// Four parabolas that meet at the end value. Since n = d * d, the first reaches 1 at t = 1/d, and
// the second starts there at 0.25 + 0.75 = 1.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
  if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Calls a one-shot completion: moved out first so a callback that re-arms the tween is safe.
void Finish(TweenState& s) {
  s.complete = true;
  if (auto fn = std::move(s.onComplete)) fn();
}
}  // namespace

float Evaluate(Ease ease, float t) {
  if (t <= 0) return 0;
  // Pins the end exactly: the elastic formula alone would give about 1.0005 at t = 1.
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::Default:
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { float u = t - 1; return u * u * u + 1; }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4 * t * t * t;
      float u = 2 * t - 2;
      return 0.5f * u * u * u + 1;
    }
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
    // Peaks near 1.1 at t of about 0.58, then settles back to 1.
    case Ease::OutBack: { float u = t - 1; return 1 + u * u * ((kBack + 1) * u + kBack); }
    case Ease::InOutBack: {
      constexpr float s = kBack * 1.525f;
      float u = 2 * t;
      if (u < 1) return 0.5f * (u * u * ((s + 1) * u - s));
      u -= 2;
      return 0.5f * (u * u * ((s + 1) * u + s) + 2);
    }
    case Ease::OutBounce: return OutBounce(t);
    case Ease::OutElastic: {
      constexpr float c = 2 * kPi / 3;
      return std::pow(2.0f, -10 * t) * std::sin((10 * t - 0.75f) * c) + 1;
    }
  }
  return t;
}

// ---- handles

Tween& Tween::SetEase(Ease e) { if (s_) s_->ease = e; return *this; }
// Progress is recomputed from elapsed, so a change in mid-run shifts it: with duration 2 and
// elapsed 1, a delay of 0.5 takes linear progress from 0.5 to 0.25.
Tween& Tween::SetDelay(float d) { if (s_) s_->delay = std::max(0.0f, d); return *this; }
Tween& Tween::OnComplete(std::function<void()> fn) { if (s_) s_->onComplete = std::move(fn); return *this; }
Tween& Tween::OnUpdate(std::function<void()> fn) { if (s_) s_->onUpdate = std::move(fn); return *this; }
bool Tween::IsActive() const { return s_ && s_->active(); }
bool Tween::IsComplete() const { return s_ && s_->complete; }

void Tween::Kill(bool complete) {
  if (!s_ || !s_->active()) return;
  auto keep = s_;  // the callback may drop the last other handle
  // A dead target turns a completing kill into a quiet one, because begin and apply may go through
  // raw pointers to it.
  if (!complete || !keep->alive()) {
    keep->killed = true;
    keep->onComplete = nullptr;
    keep->onUpdate = nullptr;
    return;
  }
  // A tween still in its delay has not read its start value yet, and apply interpolates from it.
  if (!keep->started) { keep->started = true; keep->begin(); }
  // Bypasses the ease and onUpdate; only onComplete follows.
  keep->apply(1);
  Finish(*keep);
}

bool DelayedCall::IsActive() const { return s_ && s_->active; }
void DelayedCall::Kill() {
  if (!s_) return;
  // The entry itself is dropped at the next Update; clearing fn releases its captures now.
  s_->active = false;
  s_->fn = nullptr;
}

// ---- runner

TweenRunner::TweenRunner(World& world) : world_(world) {}
TweenRunner::~TweenRunner() { Clear(); }

Tween TweenRunner::Add(std::shared_ptr<TweenState> s) {
  tweens_.push_back(s);
  return Tween(std::move(s));
}

DelayedCall TweenRunner::AddDelay(float seconds, std::function<void()> fn) {
  auto s = std::make_shared<DelayState>();
  s->remaining = seconds;
  s->fn = std::move(fn);
  delays_.push_back(s);
  return DelayedCall(s);
}

void TweenRunner::Update(float dt) {
  // Callbacks may add entries, kill any entry or clear the runner: walk a snapshot of what
  // existed when the update began.
  const auto delays = delays_;
  for (auto& d : delays) {
    // An earlier callback in this loop may have killed it.
    if (!d->active) continue;
    d->remaining -= dt;
    if (d->remaining > 0) continue;
    // Marked before the call, so the callback sees its own handle as inactive.
    d->active = false;
    if (auto fn = std::move(d->fn)) fn();
  }
  // Works on the live list, so entries added by callbacks are kept.
  std::erase_if(delays_, [](const auto& d) { return !d->active; });

  // Taken after the delays ran: a tween started by a delayed call moves in this Update, one
  // started by a tween callback waits for the next.
  const auto tweens = tweens_;
  for (auto& t : tweens) {
    if (!t->active()) continue;
    if (!t->alive()) { t->killed = true; continue; }
    t->elapsed += dt;
    if (t->elapsed < t->delay) continue;
    if (!t->started) { t->started = true; t->begin(); }
    // Time past the delay counts: delay 0.5, duration 1 and elapsed 0.75 give 0.25. The first test
    // avoids dividing by zero.
    float p = t->duration <= 0 ? 1.0f : std::min(1.0f, (t->elapsed - t->delay) / t->duration);
    t->apply(Evaluate(t->ease, p));
    // Calls a copy, since the callback may replace or kill the stored function while it runs.
    if (t->onUpdate) { auto fn = t->onUpdate; fn(); }
    // The update callback may have killed or completed the tween; the active test prevents a
    // second completion.
    if (p >= 1 && t->active()) {
      if (t->alive()) Finish(*t);
      else t->killed = true;  // the update callback destroyed the target
    }
  }
  std::erase_if(tweens_, [](const auto& t) { return !t->active(); });
}

void TweenRunner::KillTarget(const void* target) {
  for (auto& t : tweens_)
    if (t->target == target && t->active()) Tween(t).Kill(false);
}

void TweenRunner::Clear() {
  // Handles and a running Update's snapshot can outlive the lists, so each state is marked before
  // they are emptied.
  for (auto& t : tweens_) { t->killed = true; t->onComplete = nullptr; t->onUpdate = nullptr; }
  for (auto& d : delays_) { d->active = false; d->fn = nullptr; }
  tweens_.clear();
  delays_.clear();
}

int TweenRunner::activeTweens() const {
  // Killed entries may still be listed, so the size alone would overcount.
  return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](auto& t) { return t->active(); }));
}
int TweenRunner::activeDelays() const {
  return static_cast<int>(std::count_if(delays_.begin(), delays_.end(), [](auto& d) { return d->active; }));
}

// ---- builders

namespace {
std::shared_ptr<TweenState> ForTransform(Transform& tr, float dur) {
  auto s = std::make_shared<TweenState>();
  s->duration = dur;
  s->target = &tr;
  Ref<GameObject> owner(&tr.gameObject());
  // The builders' closures keep a raw Transform pointer; this must be asked before begin or apply.
  s->alive = [owner] { return static_cast<bool>(owner); };
  return s;
}

std::shared_ptr<TweenState> ForComponent(Component& c, float dur) {
  auto s = std::make_shared<TweenState>();
  s->duration = dur;
  s->target = &c;
  Ref<Component> comp(&c);
  Ref<GameObject> owner(&c.gameObject());
  // The component can go while its object stays, so both are watched.
  s->alive = [comp, owner] { return static_cast<bool>(comp) && static_cast<bool>(owner); };
  return s;
}

TweenRunner& RunnerOf(Transform& tr) { return tr.gameObject().world().tweens(); }
TweenRunner& RunnerOf(Component& c) { return c.world().tweens(); }

template <class V>
V Lerp(V a, V b, float e) { return a + (b - a) * e; }

Tween Vec3Tween(Transform& tr, float dur, glm::vec3 to, glm::vec3 (Transform::*get)() const,
                void (Transform::*set)(glm::vec3)) {
  auto s = ForTransform(tr, dur);
  // Shared because begin writes it and apply reads it from separate closures.
  auto from = std::make_shared<glm::vec3>();
  Transform* t = &tr;
  s->begin = [t, from, get] { *from = (t->*get)(); };
  s->apply = [t, from, to, set](float e) { (t->*set)(Lerp(*from, to, e)); };
  return RunnerOf(tr).Add(s);
}

Tween QuatTween(Transform& tr, float dur, glm::quat to, glm::quat (Transform::*get)() const,
                void (Transform::*set)(glm::quat)) {
  auto s = ForTransform(tr, dur);
  auto from = std::make_shared<glm::quat>();
  Transform* t = &tr;
  s->begin = [t, from, get] { *from = (t->*get)(); };
  s->apply = [t, from, to, set](float e) {
    (t->*set)(e >= 1 ? to : glm::normalize(glm::slerp(*from, to, e)));
  };
  return RunnerOf(tr).Add(s);
}

// The colour must live inside c, since only c is watched. Only alpha is written, leaving the other
// channels free.
Tween AlphaTween(Component& c, glm::vec4* color, float alpha, float dur) {
  auto s = ForComponent(c, dur);
  auto from = std::make_shared<float>();
  s->begin = [color, from] { *from = color->a; };
  s->apply = [color, from, alpha](float e) { color->a = Lerp(*from, alpha, e); };
  return RunnerOf(c).Add(s);
}
}  // namespace

namespace tween {
Tween Move(Transform& tr, glm::vec3 to, float dur) {
  return Vec3Tween(tr, dur, to, &Transform::position, &Transform::setPosition);
}
Tween MoveLocal(Transform& tr, glm::vec3 to, float dur) {
  return Vec3Tween(tr, dur, to, &Transform::localPosition, &Transform::setLocalPosition);
}
Tween MoveLocalAxis(Transform& tr, int axis, float to, float dur) {
  // Keeps the vector index in range: -1 becomes 0 and 5 becomes 2.
  axis = std::clamp(axis, 0, 2);
  auto s = ForTransform(tr, dur);
  auto from = std::make_shared<float>();
  Transform* t = &tr;
  s->begin = [t, from, axis] { *from = t->localPosition()[axis]; };
  s->apply = [t, from, to, axis](float e) {
    glm::vec3 p = t->localPosition();  // the other axes stay free for other tweens
    p[axis] = Lerp(*from, to, e);
    t->setLocalPosition(p);
  };
  return RunnerOf(tr).Add(s);
}
Tween Rotate(Transform& tr, glm::quat to, float dur) {
  return QuatTween(tr, dur, to, &Transform::rotation, &Transform::setRotation);
}
Tween RotateEuler(Transform& tr, glm::vec3 degrees, float dur) {
  // Becomes a single quaternion and slerp takes the short way, so 270 degrees about one axis from
  // no rotation turns 90 backwards.
  return QuatTween(tr, dur, Euler(degrees), &Transform::rotation, &Transform::setRotation);
}
Tween RotateLocal(Transform& tr, glm::quat to, float dur) {
  return QuatTween(tr, dur, to, &Transform::localRotation, &Transform::setLocalRotation);
}
Tween Scale(Transform& tr, glm::vec3 to, float dur) {
  return Vec3Tween(tr, dur, to, &Transform::localScale, &Transform::setLocalScale);
}
Tween Size(RectUI& rect, glm::vec2 to, float dur) {
  auto s = ForComponent(rect, dur);
  auto from = std::make_shared<glm::vec2>();
  RectUI* r = &rect;
  s->begin = [r, from] { *from = r->size; };
  s->apply = [r, from, to](float e) { r->size = Lerp(*from, to, e); };
  return RunnerOf(rect).Add(s);
}
Tween Fade(Image& image, float alpha, float dur) { return AlphaTween(image, &image.color, alpha, dur); }
Tween FadeText(Text& text, float alpha, float dur) { return AlphaTween(text, &text.color, alpha, dur); }
Tween Number(World& world, float from, float to, float dur, std::function<void(float)> onValue) {
  auto s = std::make_shared<TweenState>();
  s->duration = dur;
  // No target to lose: it runs until it ends, is killed by its handle or the runner is cleared.
  s->alive = [] { return true; };
  s->begin = [] {};
  s->apply = [from, to, onValue = std::move(onValue)](float e) {
    if (onValue) onValue(Lerp(from, to, e));
  };
  return world.tweens().Add(s);
}
}  // namespace tween

DelayedCall Delay(World& world, float seconds, std::function<void()> fn) {
  return world.tweens().AddDelay(seconds, std::move(fn));
}

void KillTweens(Transform& tr) { RunnerOf(tr).KillTarget(&tr); }
// Matches the Component address stored by ForComponent; tweens on the object's transform are left
// running.
void KillTweens(Component& c) { RunnerOf(c).KillTarget(&c); }

}  // namespace engine
