/*
 * Converts between angles, directions and quaternions, then keeps a tree of transforms and the
 * active state of its objects. World matrices and rotations are computed on read, parent first,
 * and cached; writes of local values end in Touch, which drops the caches of the subtree.
 * Hierarchy edits change the child or root lists together with the World's depth-first order list,
 * which has to agree with them, and then report to the World.
 */
#include "engine/GameObject.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/World.h"

namespace engine {

namespace {
constexpr float kDeg = 180.0f / 3.14159265358979f;

// Brings an angle into [0, 360): 725 becomes 5, while -90 keeps its sign through fmod and then
// becomes 270.
float Wrap360(float d) {
  d = std::fmod(d, 360.0f);
  if (d < 0) d += 360.0f;
  if (d >= 359.9999f) d = 0;  // -0.00001 would read as 360
  return d;
}
}  // namespace

glm::quat Euler(glm::vec3 deg) {
  glm::vec3 r = glm::radians(deg);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 ToEuler(glm::quat q) {
  // R = Ry * Rx * Rz; glm matrices are indexed [column][row].
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // With this order of turns, m[2][1] is -sin(x). Rounding can push it just past 1, where asin
  // would give NaN, hence the clamp.
  float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx), y, z;
  // Both pairs of atan2 arguments carry a factor cos(x), which fades to nothing near the vertical
  // and leaves y and z impossible to tell apart.
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {  // looking straight up or down: put all of the turn on y
    // Only the difference or sum of y and z survives here: Euler(90, 30, 10) reads back as about
    // (90, 20, 0), the same rotation.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {Wrap360(x * kDeg), Wrap360(y * kDeg), Wrap360(z * kDeg)};
}

glm::quat LookRotation(glm::vec3 forward, glm::vec3 up) {
  if (glm::length(forward) < 1e-6f) return glm::quat(1, 0, 0, 0);
  glm::vec3 z = glm::normalize(forward);
  glm::vec3 x = glm::cross(up, z);
  if (glm::length(x) < 1e-6f) {  // forward along up: any right axis will do
    // The helper axis must not be parallel to z, or the cross product would be zero again: for
    // straight up, z.y is 1, so the x axis is used.
    x = glm::cross(std::abs(z.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), z);
  }
  x = glm::normalize(x);
  glm::vec3 y = glm::cross(z, x);
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

glm::quat Slerp(glm::quat a, glm::quat b, float t) {
  return glm::slerp(a, b, std::clamp(t, 0.0f, 1.0f));
}

// ---- Transform ----

glm::mat4 Transform::localMatrix() const {
  glm::mat4 m = glm::translate(glm::mat4(1), localPos_) * glm::mat4_cast(localRot_);
  return glm::scale(m, localScale_);
}

glm::mat4 Transform::localToWorld() const {
  if (worldDirty_) {
    // The parent is refreshed first, so a clean matrix here means clean ones above; MarkDirty
    // relies on that when it stops early. Several writes between two reads raise the version once.
    worldCache_ = parent_ ? parent_->localToWorld() * localMatrix() : localMatrix();
    worldDirty_ = false;
    ++worldVersion_;
  }
  return worldCache_;
}

glm::vec3 Transform::position() const {
  return parent_ ? glm::vec3(localToWorld()[3]) : localPos_;
}

void Transform::setPosition(glm::vec3 p) {
  Assign(localPos_, parent_ ? parent_->InverseTransformPoint(p) : p);
}

glm::quat Transform::rotation() const {
  if (!parent_) return localRot_;
  // Built from quaternions alone, since the matrix also holds scale. Reading the parent first
  // keeps its cache valid whenever this one is.
  if (!rotValid_) {
    rotCache_ = glm::normalize(parent_->rotation() * localRot_);
    rotValid_ = true;
  }
  return rotCache_;
}

void Transform::setRotation(glm::quat q) {
  q = glm::normalize(q);
  Assign(localRot_, parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q);
}

glm::vec3 Transform::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::eulerAngles() const { return ToEuler(rotation()); }
void Transform::setEulerAngles(glm::vec3 d) { setRotation(Euler(d)); }
glm::vec3 Transform::localEulerAngles() const { return ToEuler(localRot_); }
void Transform::setLocalEulerAngles(glm::vec3 d) { Assign(localRot_, Euler(d)); }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }

void Transform::lookAt(glm::vec3 p, glm::vec3 upv) {
  glm::vec3 d = p - position();
  if (glm::length(d) < 1e-6f) return;
  setRotation(LookRotation(d, upv));
}

glm::vec3 Transform::TransformDirection(glm::vec3 d) const { return rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(glm::vec3 d) const {
  return glm::inverse(rotation()) * d;
}
glm::vec3 Transform::TransformPoint(glm::vec3 p) const {
  return glm::vec3(localToWorld() * glm::vec4(p, 1));
}
glm::vec3 Transform::InverseTransformPoint(glm::vec3 p) const {
  return glm::vec3(glm::inverse(localToWorld()) * glm::vec4(p, 1));
}

Transform* Transform::child(int i) const {
  if (i < 0 || i >= childCount()) return nullptr;
  return children_[i];
}

int Transform::siblingIndex() const {
  if (parent_) {
    const auto& l = parent_->children_;
    return int(std::find(l.begin(), l.end(), this) - l.begin());
  }
  const auto& roots = go_->world().roots();
  auto it = std::find(roots.begin(), roots.end(), go_);
  return it == roots.end() ? 0 : int(it - roots.begin());
}

void Transform::setSiblingIndex(int index) {
  World& w = go_->world();
  // The index counts places after the item is taken out: in A, B, C, moving A to 1 gives B, A, C,
  // and 5 is clamped to 2, the end. Returns -1 when the item is not listed.
  auto move = [&](auto& list, auto* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return -1;
    list.erase(it);
    int i = std::clamp(index, 0, int(list.size()));
    list.insert(list.begin() + i, item);
    return i;
  };
  w.Unlink(*go_);
  GameObject* pred = nullptr;
  if (parent_) {
    int i = move(parent_->children_, this);
    // In depth-first order an object follows the whole subtree of the sibling before it, or its
    // parent directly when it comes first.
    pred = i > 0 ? World::LastInSubtree(&parent_->children_[i - 1]->gameObject()) : &parent_->gameObject();
  } else {
    int i = move(w.roots_, go_);
    pred = i > 0 ? World::LastInSubtree(w.roots_[i - 1]) : nullptr;
    if (i < 0) pred = w.orderTail_;  // not a listed root: keep it linked at the end
  }
  w.LinkAfter(pred, *go_);
  w.OnHierarchyChanged(*go_);
}

bool Transform::IsChildOf(const Transform& a) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &a) return true;
  return false;
}

void Transform::setParent(Transform* p, bool keepWorld) {
  if (p == parent_) return;
  if (p && p->IsChildOf(*this)) return;  // would make a loop
  World& w = go_->world();
  // The world pose is read while the old parent still applies; keepWorld needs it after the
  // detach.
  glm::vec3 pos = position();
  glm::quat rot = rotation();
  glm::vec3 scale = lossyScale();
  w.DetachFromParent(*go_);
  parent_ = p;
  Touch();
  GameObject* pred = p ? World::LastInSubtree(&p->gameObject()) : w.orderTail_;
  if (p) p->children_.push_back(this);
  else w.roots_.push_back(go_);
  w.LinkAfter(pred, *go_);
  if (keepWorld) {
    setPosition(pos);
    setRotation(rot);
    glm::vec3 ps = p ? p->lossyScale() : glm::vec3(1);
    // Divides out the new parent's scale per axis: world 3 under a parent of 2 gives local 1.5.
    // Where the parent's scale is 0, the world number is kept instead of dividing by zero.
    for (int i = 0; i < 3; ++i) localScale_[i] = ps[i] != 0 ? scale[i] / ps[i] : scale[i];
    Touch();
  }
  go_->RefreshActive(p ? p->gameObject().activeInHierarchy() : true);
  w.OnHierarchyChanged(*go_);
}

// An empty path gives this transform, and empty segments are skipped, so "A//B" equals "A/B".
// There is no backtracking: if the first A has no B, a second A is not tried.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view seg = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (seg.empty()) continue;
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (!c->go_->destroyed() && c->go_->name() == seg) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

// ---- GameObject ----

GameObject::GameObject(World& world, std::string name)
    : world_(&world), life_(Life::Make()), transform_(*this), name_(std::move(name)) {}

GameObject::~GameObject() {
  if (life_->alive) life_->alive = false;  // read-only when already gone: may run on another thread
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  c->go_ = this;
  c->dt_ = &world_->dt_;
  if (c->calls_ & (Component::kCallsOnDisabled | Component::kCallsOnDestroyed)) teardownCalls_ = true;
  Component& ref = *c;
  components_.push_back(std::move(c));
  world_->OnComponentAttached(ref);
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  Transform* p = transform_.parent_;
  RefreshActive(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::RefreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_;
  if (now == activeInHierarchy_) return;
  // Update the whole subtree's flags first, then deliver the callbacks, so a component's
  // OnEnabled/OnDisabled sees a consistent hierarchy.
  std::vector<GameObject*> changed;
  struct Walk {
    static void Run(GameObject& g, bool parentOn, std::vector<GameObject*>& out) {
      bool v = parentOn && g.activeSelf_;
      // An unchanged object ends the walk, since the flags below it depend on its own and stay
      // right: a child already off by itself is not descended into when its parent goes off.
      if (v == g.activeInHierarchy_) return;
      g.activeInHierarchy_ = v;
      out.push_back(&g);
      for (Transform* ch : g.transform_.children_) Run(ch->gameObject(), v, out);
    }
  };
  Walk::Run(*this, parentActive, changed);
  for (GameObject* g : changed) world_->OnActiveChanged(*g);
}

void GameObject::RemoveComponent(Component* c) {
  if (!c || c->go_ != this) return;
  world_->QueueRemoval(*c);
}

}  // namespace engine
