#pragma once
// Colliders, ray casts and trigger enter.
// Shapes follow the object's world transform: a box is oriented with the world rotation and
// its size is scaled by the lossy scale; a sphere's radius is scaled by the largest scale axis.
// Overlaps are exact for sphere/sphere and sphere/oriented box; box/box uses the separating
// axis test on the two oriented boxes.
// Disabled colliders and colliders on inactive objects are never hit and never overlap.
// Triggers are hit by ray casts too (pickups rely on it). A ray that starts inside a
// collider does not hit that collider.
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {

class World;
class GameObject;
struct Ray;

class Collider : public Component {
 public:
  bool isTrigger = false;
  // A trigger notices only colliders on these layers (enter events for the others are never sent,
  // and they cost the trigger check nothing). Read, with isTrigger, when the trigger index is built
  // (colliders came or went, or a layer changed): set both before the collider's first step.
  uint32_t triggerMask = ~0u;
  glm::vec3 center{0};

  // Distance along a normalised ray to the entry point, or false.
  virtual bool Intersect(const Ray& ray, float& distance) const = 0;
  glm::vec3 worldCenter() const;
  // usable for ray casts and overlaps: enabled and on an active object
  bool participates() const;
  // Sum of the shape's own numbers (centre, size or radius): a change means the shape changed.
  virtual glm::vec3 shapeKey() const { return center; }

  // Colliders this trigger overlapped at the last physics step (kept by CheckTriggers).
  std::vector<Ref<Collider>> overlapping;

  // Trigger bookkeeping: the step this collider last took part in and its transform's version
  // then. A pair of which neither side moved keeps its overlap state without a new test.
  uint64_t seenStep = 0;
  uint64_t seenVersion = 0;
  glm::vec3 seenShape{0};  // size (or radius) and centre at that step, summed
  bool movedThisStep = true;

  // The trigger check counts, per layer, the colliders switched on and the triggers noticing it,
  // so a step where no pair can form looks at nothing. Counted at the first check after the
  // collider was switched on (isTrigger, triggerMask and the layer read then), uncounted when off.
  void OnEnabled() override;
  void OnDisabled() override;
  uint8_t countedAs = 0;  // 0 not counted, 1 waiting for the next check, 2 counted
  uint8_t countedLayer = 0;
  uint32_t countedMask = 0;  // the trigger mask counted (0 for a plain collider)
  uint32_t countedRound = 0;  // which round of counting (a layer change starts a new one)
};

// An oriented box in world space.
struct WorldBox {
  glm::vec3 center;
  glm::vec3 axis[3];   // unit axes
  glm::vec3 half;      // half extents along the axes
};

class BoxCollider : public Collider {
 public:
  glm::vec3 shapeKey() const override { return center + size; }
  glm::vec3 size{1};
  WorldBox worldBox() const;
  bool Intersect(const Ray& ray, float& distance) const override;
};

class SphereCollider : public Collider {
 public:
  glm::vec3 shapeKey() const override { return center + glm::vec3(radius); }
  float radius = 0.5f;
  float worldRadius() const;
  bool Intersect(const Ray& ray, float& distance) const override;
};

struct Ray {
  glm::vec3 origin{0};
  glm::vec3 direction{0, 0, 1};
  glm::vec3 GetPoint(float d) const { return origin + direction * d; }
};

struct RaycastHit {
  glm::vec3 point{0};
  float distance = 0;
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;
};

constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);  // every layer but "ignore ray cast" (2)

namespace physics {
// Nearest hit; the direction need not be normalised (distances are in world units).
bool Raycast(World&, Ray, RaycastHit& hit, float maxDistance = INFINITY,
             uint32_t layerMask = kDefaultRaycastLayers);
// Every hit, nearest first.
std::vector<RaycastHit> RaycastAll(World&, Ray, float maxDistance = INFINITY,
                                   uint32_t layerMask = kDefaultRaycastLayers);
bool Overlaps(Collider& a, Collider& b);
// Called by the World after each physics step: sends OnTriggerEnter for new overlaps.
void CheckTriggers(World&);
}  // namespace physics

}  // namespace engine
