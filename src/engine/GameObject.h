#pragma once
// GameObject and its Transform. Objects are created and owned by the World
// (World::CreateObject / Instantiate); components are owned by their object.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {

class GameObject;
class World;

// Rotations use the Y-X-Z convention of the game's data: Euler(x, y, z) turns about z
// first, then x, then y (all in degrees). Forward is +z, up +y, right +x.
glm::quat LookRotation(glm::vec3 forward, glm::vec3 up = {0, 1, 0});
glm::quat Euler(glm::vec3 degrees);
glm::vec3 ToEuler(glm::quat q);  // degrees, each in [0, 360)
glm::quat Slerp(glm::quat a, glm::quat b, float t);

class Transform {
 public:
  explicit Transform(GameObject& owner) : go_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *go_; }

  glm::vec3 position() const;
  void setPosition(glm::vec3);
  glm::vec3 localPosition() const { return localPos_; }
  void setLocalPosition(glm::vec3 p) { Assign(localPos_, p); }
  glm::quat rotation() const;
  void setRotation(glm::quat);
  glm::quat localRotation() const { return localRot_; }
  void setLocalRotation(glm::quat q) { Assign(localRot_, glm::normalize(q)); }
  glm::vec3 localScale() const { return localScale_; }
  void setLocalScale(glm::vec3 s) { Assign(localScale_, s); }
  glm::vec3 lossyScale() const;  // product of the scales up the chain (rotation ignored)
  glm::vec3 eulerAngles() const;  // world, degrees in [0, 360)
  void setEulerAngles(glm::vec3 degrees);
  glm::vec3 localEulerAngles() const;
  void setLocalEulerAngles(glm::vec3 degrees);

  glm::vec3 forward() const;
  glm::vec3 up() const;
  glm::vec3 right() const;
  void lookAt(glm::vec3 worldPoint, glm::vec3 up = {0, 1, 0});
  void Translate(glm::vec3 worldOffset) { setPosition(position() + worldOffset); }

  glm::vec3 TransformDirection(glm::vec3) const;  // rotation only
  glm::vec3 TransformPoint(glm::vec3) const;
  glm::vec3 InverseTransformPoint(glm::vec3) const;
  glm::vec3 InverseTransformDirection(glm::vec3) const;
  glm::mat4 localToWorld() const;
  glm::mat4 localMatrix() const;

  Transform* parent() const { return parent_; }
  // keepWorld: the object keeps its world position, rotation and (approximately) scale.
  void setParent(Transform* parent, bool keepWorld = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* child(int i) const;
  int siblingIndex() const;
  void setSiblingIndex(int);
  void SetAsLastSibling() { setSiblingIndex(childCount() ? 1 << 30 : 0); }
  void SetAsFirstSibling() { setSiblingIndex(0); }
  // "A/B/C": a child named A, its child B, ... (first match at each level), or nullptr.
  Transform* Find(std::string_view relativePath) const;
  bool IsChildOf(const Transform& ancestor) const;  // true for itself too
  // The UI element on this object (a RectUI), woken whenever this transform or one above moves.
  Component* uiRect() const { return uiRect_; }
  void setUiRect(Component* c) { uiRect_ = c; }

 private:
  friend class GameObject;
  friend class World;

  GameObject* go_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Component* uiRect_ = nullptr;
  glm::vec3 localPos_{0};
  glm::quat localRot_{1, 0, 0, 0};
  glm::vec3 localScale_{1};

  // Each world matrix is cached until this transform or one above it changes: reads (ray casts,
  // UI layout, trigger checks) far outnumber writes. A dirty transform has only dirty descendants.
  void Touch() {
    ++s_epoch;
    MarkDirty();
  }
  // A write of the very value held (bit for bit) changes nothing, so caches stay.
  template <class V>
  void Assign(V& field, const V& v) {
    if (std::memcmp(&field, &v, sizeof(V)) == 0) return;
    field = v;
    Touch();
  }
  void MarkDirty() {
    if (worldDirty_ && !rotValid_) return;
    worldDirty_ = true;
    rotValid_ = false;
    if (uiRect_) uiRect_->WakeAfterFrame();
    for (Transform* c : children_) c->MarkDirty();
  }

 public:
  static uint64_t Epoch() { return s_epoch; }  // changes whenever any transform changes
  // Changes whenever this transform's world matrix may have changed.
  uint64_t worldVersion() const {
    if (worldDirty_) (void)localToWorld();
    return worldVersion_;
  }

 private:
  static inline uint64_t s_epoch = 1;
  mutable uint64_t worldVersion_ = 0;
  mutable glm::mat4 worldCache_{1};
  // The world rotation, cached like the matrix (valid only after a read since the last change).
  mutable glm::quat rotCache_{1, 0, 0, 0};
  mutable bool worldDirty_ = true;
  mutable bool rotValid_ = false;
};

class GameObject {
 public:
  GameObject(World& world, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World& world() const { return *world_; }
  int layer() const { return layer_; }
  void setLayer(int l) {
    if (l != layer_) ++s_layerEpoch;
    layer_ = l;
  }
  static uint64_t LayerEpoch() { return s_layerEpoch; }  // grows with every change of a layer
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool);
  // Marked for destruction (Destroy queued) or already destroyed.
  bool destroyed() const { return marked_ || !life_->alive; }
  const Life& life() const { return life_; }

  template <class T, class... A>
  T* AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component");
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    raw->hooks_ = OverriddenHooks<T>() & ~raw->demandHooks_;  // on-demand hooks are no list's
    raw->calls_ = OverriddenCalls<T>();
    Attach(std::move(c));
    return raw;
  }

  // A hook the class does not override names the base's member, whose type says so.
  template <class T>
  static constexpr uint8_t OverriddenHooks() {
    using Base = void (Component::*)();
    uint8_t h = 0;
    if (!std::is_same_v<decltype(&T::OnFrame), Base>) h |= 1;
    if (!std::is_same_v<decltype(&T::OnAfterFrame), Base>) h |= 2;
    if (!std::is_same_v<decltype(&T::OnPhysicsStep), Base>) h |= 4;
    return h;
  }
  // The same for the callbacks of teardown, quit and pause (bits of Component::Calls).
  template <class T>
  static constexpr uint8_t OverriddenCalls() {
    using Base = void (Component::*)();
    uint8_t h = 0;
    if (!std::is_same_v<decltype(&T::OnDisabled), Base>) h |= Component::kCallsOnDisabled;
    if (!std::is_same_v<decltype(&T::OnDestroyed), Base>) h |= Component::kCallsOnDestroyed;
    if (!std::is_same_v<decltype(&T::OnQuit), Base>) h |= Component::kCallsOnQuit;
    if (!std::is_same_v<decltype(&T::OnPause), void (Component::*)(bool)>) h |= Component::kCallsOnPause;
    return h;
  }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->removing_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }

  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->removing_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }

  // Self first, then depth-first over children in sibling order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* ch : transform_.children_)
      if (auto* t = ch->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }

  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }

  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (auto* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }

  // Queued: the component is destroyed at the end of the frame.
  void RemoveComponent(Component*);
  int componentCount() const { return static_cast<int>(components_.size()); }
  Component* component(int i) const { return components_[i].get(); }

 private:
  friend class World;
  friend class Transform;
  friend class Component;

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (!c->removing_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Transform* ch : transform_.children_)
      ch->gameObject().CollectInChildren(out, includeInactive);
  }

  void Attach(std::unique_ptr<Component>);
  void RefreshActive(bool parentActive);  // recompute activeInHierarchy down the subtree

  // What walks, teardown and the frame's ordering read comes first, together in two cache lines
  // with the transform's links (parent, children); the transform's own data and the name after it.
  World* world_;
  Life life_;
  std::vector<std::unique_ptr<Component>> components_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool marked_ = false;        // Destroy queued
  bool dying_ = false;         // being torn down
  bool persistent_ = false;    // DontDestroyOnLoad
  // Teardown calls on the object: some component overrides OnDisabled/OnDestroyed, or some
  // component has run a routine (set once, never cleared). Without either, nothing of its own
  // teardown can be seen from a callback, so it is done in the last pass.
  bool teardownCalls_ = false;
  bool hidden_ = false;        // marked, or under a marked object: out of the frame's lists
  uint32_t slot_ = 0;          // index in the World's object table
  uint64_t hiddenFrom_ = 0;    // the first frame whose snapshot no longer holds it
  static inline uint64_t s_layerEpoch = 0;
  // Scene order (kept by the World): neighbours in the depth-first list and the growing key.
  GameObject* orderPrev_ = nullptr;
  GameObject* orderNext_ = nullptr;
  uint64_t orderKey_ = 0;
  Transform transform_;
  std::string name_;
};

}  // namespace engine
