#include "engine/Physics.h"

#include <cmath>

#include <algorithm>
#include <functional>
#include <limits>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

namespace {
float MaxAbs(glm::vec3 v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

Transform& TransformOf(const Component& c) { return const_cast<Component&>(c).transform(); }

bool InMask(const Collider& c, uint32_t mask) {
  int layer = const_cast<Collider&>(c).gameObject().layer();
  return layer >= 0 && layer < 32 && ((mask >> layer) & 1u);
}

// Closest point of an oriented box to p.
glm::vec3 ClosestPoint(const WorldBox& b, glm::vec3 p) {
  glm::vec3 d = p - b.center, q = b.center;
  for (int i = 0; i < 3; ++i) q += b.axis[i] * std::clamp(glm::dot(d, b.axis[i]), -b.half[i], b.half[i]);
  return q;
}

float Radius(const WorldBox& b, glm::vec3 axis) {
  float r = 0;
  for (int i = 0; i < 3; ++i) r += b.half[i] * std::abs(glm::dot(b.axis[i], axis));
  return r;
}

// Separating axis test: the 3 + 3 face axes and the 9 edge cross products.
bool BoxesOverlap(const WorldBox& a, const WorldBox& b) {
  glm::vec3 t = b.center - a.center;
  auto separated = [&](glm::vec3 axis) {
    float len = glm::length(axis);
    if (len < 1e-6f) return false;  // parallel edges: covered by the face axes
    axis /= len;
    return std::abs(glm::dot(t, axis)) > Radius(a, axis) + Radius(b, axis);
  };
  for (int i = 0; i < 3; ++i)
    if (separated(a.axis[i]) || separated(b.axis[i])) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (separated(glm::cross(a.axis[i], b.axis[j]))) return false;
  return true;
}

struct Shape3 {
  const BoxCollider* box = nullptr;
  const SphereCollider* sphere = nullptr;
};
Shape3 Classify(const Collider& c) {
  return {dynamic_cast<const BoxCollider*>(&c), dynamic_cast<const SphereCollider*>(&c)};
}
}  // namespace

glm::vec3 Collider::worldCenter() const { return TransformOf(*this).TransformPoint(center); }

bool Collider::participates() const {
  auto& self = const_cast<Collider&>(*this);
  return !self.destroyed() && !self.gameObject().destroyed() && self.isActiveAndEnabled();
}

WorldBox BoxCollider::worldBox() const {
  // Axes and extents straight from the cached world matrix: its columns are the scaled axes.
  const glm::mat4 m = TransformOf(*this).localToWorld();
  WorldBox b;
  b.center = glm::vec3(m * glm::vec4(center, 1.0f));
  for (int i = 0; i < 3; ++i) {
    const glm::vec3 col(m[i]);
    const float len = glm::length(col);
    b.axis[i] = len > 0 ? col / len : glm::vec3(i == 0, i == 1, i == 2);
    b.half[i] = std::abs(size[i]) * len * 0.5f;
  }
  return b;
}

bool BoxCollider::Intersect(const Ray& ray, float& distance) const {
  WorldBox b = worldBox();
  float tmin = -std::numeric_limits<float>::infinity();
  float tmax = std::numeric_limits<float>::infinity();
  glm::vec3 rel = ray.origin - b.center;
  for (int i = 0; i < 3; ++i) {
    float o = glm::dot(rel, b.axis[i]);
    float d = glm::dot(ray.direction, b.axis[i]);
    if (std::abs(d) < 1e-8f) {
      if (std::abs(o) > b.half[i]) return false;
      continue;
    }
    float t1 = (-b.half[i] - o) / d, t2 = (b.half[i] - o) / d;
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  if (tmin < 0) return false;  // behind, or the ray starts inside
  distance = tmin;
  return true;
}

float SphereCollider::worldRadius() const { return radius * MaxAbs(TransformOf(*this).lossyScale()); }

bool SphereCollider::Intersect(const Ray& ray, float& distance) const {
  glm::vec3 oc = ray.origin - worldCenter();
  float r = worldRadius();
  float c = glm::dot(oc, oc) - r * r;
  if (c <= 0) return false;  // starts inside
  float b = glm::dot(oc, ray.direction);
  float disc = b * b - c;
  if (disc < 0) return false;
  float t = -b - std::sqrt(disc);
  if (t < 0) return false;
  distance = t;
  return true;
}

namespace physics {

std::vector<RaycastHit> RaycastAll(World& world, Ray ray, float maxDistance, uint32_t layerMask) {
  std::vector<RaycastHit> hits;
  float len = glm::length(ray.direction);
  if (!(len > 0)) return hits;
  ray.direction /= len;
  for (Collider* c : world.FindObjectsOfType<Collider>()) {
    if (!c->participates() || !InMask(*c, layerMask)) continue;
    float d;
    if (!c->Intersect(ray, d) || d > maxDistance) continue;
    hits.push_back({ray.GetPoint(d), d, c, &c->gameObject()});
  }
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

bool Raycast(World& world, Ray ray, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
  auto hits = RaycastAll(world, ray, maxDistance, layerMask);
  if (hits.empty()) return false;
  hit = hits.front();
  return true;
}

bool Overlaps(Collider& a, Collider& b) {
  Shape3 sa = Classify(a), sb = Classify(b);
  if (sa.sphere && sb.sphere) {
    glm::vec3 d = sa.sphere->worldCenter() - sb.sphere->worldCenter();
    float r = sa.sphere->worldRadius() + sb.sphere->worldRadius();
    return glm::dot(d, d) <= r * r;
  }
  if (sa.box && sb.box) return BoxesOverlap(sa.box->worldBox(), sb.box->worldBox());
  const BoxCollider* box = sa.box ? sa.box : sb.box;
  const SphereCollider* sphere = sa.sphere ? sa.sphere : sb.sphere;
  if (!box || !sphere) return false;  // a collider kind this module does not know
  glm::vec3 c = sphere->worldCenter();
  glm::vec3 d = ClosestPoint(box->worldBox(), c) - c;
  float r = sphere->worldRadius();
  return glm::dot(d, d) <= r * r;
}

namespace {
void SendEnter(GameObject& to, Collider& other) {
  Ref<Collider> keep(&other);
  for (Component* c : to.GetComponents<Component>()) {
    if (!keep) return;  // a handler destroyed the other collider
    c->OnTriggerEnter(other);
  }
}
}  // namespace

namespace {
// Which colliders are triggers and which layer the others are on, rebuilt only when colliders
// come or go (or a layer changes): a step then looks only at the triggers and at what they can
// notice, never at every collider of the board.
struct TriggerIndex {
  // Switched-on colliders per layer and triggers noticing each layer (Collider::OnEnabled and
  // OnDisabled keep them): with no layer in both, no pair can form and the step does nothing,
  // not even bring the index up to date.
  int64_t onLayerCount[32] = {};
  int64_t noticingCount[32] = {};
  std::vector<Ref<Collider>> toCount;  // switched on since the last check
  uint64_t countedEpoch = ~uint64_t(0);  // the layers' epoch the counts were made in
  uint32_t round = 0;  // grows when everything is counted afresh
  bool pairsPossible = true;  // at the last check
  uint64_t version = ~uint64_t(0);
  uint64_t layerEpoch = ~uint64_t(0);
  std::vector<Collider*> triggers;                       // scene order
  std::vector<std::pair<size_t, Collider*>> others[32];  // non-triggers by layer, with scene index
  bool canPair = true;  // some trigger notices a layer some collider is on (else a step has nothing to do)
  // kept between steps so a step allocates nothing
  std::vector<Collider*> live;
  std::vector<size_t> onLayer[32], triggersNoticing[32], cand;
  std::vector<std::pair<size_t, Collider*>> seen;
};

TriggerIndex& StateOf(World& world) {
  auto& state = world.physicsState();
  if (!state) state = std::make_shared<TriggerIndex>();
  return *static_cast<TriggerIndex*>(state.get());
}

void Count(TriggerIndex& index, Collider& c, int sign) {
  index.onLayerCount[c.countedLayer] += sign;
  for (uint32_t m = c.countedMask; m; m &= m - 1) index.noticingCount[__builtin_ctz(m)] += sign;
}

void CountNow(TriggerIndex& index, Collider& c) {
  c.countedLayer = uint8_t(c.gameObject().layer() & 31);
  c.countedMask = c.isTrigger ? c.triggerMask : 0u;
  c.countedAs = 2;
  c.countedRound = index.round;
  Count(index, c, +1);
}

// Whether some switched-on trigger notices a layer some switched-on collider is on.
bool PairsPossible(World& world, TriggerIndex& index) {
  if (index.countedEpoch != GameObject::LayerEpoch()) {  // a layer changed: counted afresh
    index.countedEpoch = GameObject::LayerEpoch();
    ++index.round;  // one not found now (on its way out) is not taken off again
    for (auto& n : index.onLayerCount) n = 0;
    for (auto& n : index.noticingCount) n = 0;
    world.ForEachObjectOfType<Collider>([&](Collider* c) { if (c->countedAs == 2) CountNow(index, *c); }, true);
  }
  for (Ref<Collider>& r : index.toCount)
    if (Collider* c = r.get(); c && c->countedAs == 1) CountNow(index, *c);
  index.toCount.clear();
  for (int l = 0; l < 32; ++l)
    if (index.onLayerCount[l] > 0 && index.noticingCount[l] > 0) return true;
  return false;
}

TriggerIndex& IndexOf(World& world) {
  auto& index = StateOf(world);
  const uint64_t version = world.FindVersion<Collider>(true);
  if (index.version != version || index.layerEpoch != GameObject::LayerEpoch()) {
    index.version = version;
    index.layerEpoch = GameObject::LayerEpoch();
    index.triggers.clear();
    for (auto& l : index.others) l.clear();
    size_t i = 0;
    uint32_t layers = 0, noticed = 0;
    world.ForEachObjectOfType<Collider>(
        [&](Collider* c) {
          const int layer = c->gameObject().layer() & 31;
          layers |= 1u << layer;
          if (c->isTrigger) {
            index.triggers.push_back(c);
            noticed |= c->triggerMask;
          } else {
            index.others[layer].emplace_back(i, c);
          }
          ++i;
        },
        true);
    // Pickups notice only collectors: with none on the board no pair can form, and no step needs
    // to look at a single pile until colliders come or go.
    index.canPair = (layers & noticed) != 0;
    if (!index.canPair)
      for (Collider* t : index.triggers) t->overlapping.clear();
  }
  return index;
}
}  // namespace

void CheckTriggers(World& world) {
  static uint64_t s_step = 0;  // only compared for equality with the previous step
  const uint64_t step = ++s_step;
  TriggerIndex& counts = StateOf(world);
  const bool possible = PairsPossible(world, counts);
  const bool wasPossible = counts.pairsPossible;
  counts.pairsPossible = possible;
  if (!possible) {
    // No trigger overlaps anything now; what they overlapped before is forgotten once, as a step
    // that tested them would. Colliders untested now count as moved at the next step that tests.
    if (wasPossible)
      for (Collider* t : IndexOf(world).triggers) t->overlapping.clear();
    return;
  }
  TriggerIndex& index = IndexOf(world);
  if (!index.canPair) return;  // colliders untested now count as moved at the next step that tests
  // First the triggers and the layers they notice; then the colliders they could touch.
  std::vector<Collider*>& live = index.live;
  live.clear();
  uint32_t noticed = 0;
  for (Collider* c : index.triggers) {
    if (!c->isTrigger) {  // turned into a plain collider: sorted anew at the next step
      index.version = ~uint64_t(0);
      continue;
    }
    if (c->participates()) {
      live.push_back(c);
      noticed |= c->triggerMask;
    } else {
      c->overlapping.clear();  // re-enabling starts fresh
    }
  }
  if (live.empty()) return;  // untested colliders count as moved at the next step with a trigger
  auto layerBit = [](Collider* c) { return 1u << (c->gameObject().layer() & 31); };
  const size_t triggerCount = live.size();
  {
    auto& seen = index.seen;  // the noticed layers' colliders, in scene order
    seen.clear();
    for (int l = 0; l < 32; ++l)
      if ((noticed >> l) & 1u) seen.insert(seen.end(), index.others[l].begin(), index.others[l].end());
    std::sort(seen.begin(), seen.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [i, c] : seen)
      if (c->participates()) live.push_back(c);
  }
  // Where each live collider stands in `live`, by layer, and the triggers by the layers they notice.
  auto& onLayer = index.onLayer;
  auto& triggersNoticing = index.triggersNoticing;
  for (int l = 0; l < 32; ++l) onLayer[l].clear(), triggersNoticing[l].clear();
  uint32_t present = 0, watched = 0;  // layers with a live collider; layers some trigger notices
  for (size_t i = 0; i < live.size(); ++i) {
    const int layer = live[i]->gameObject().layer() & 31;
    onLayer[layer].push_back(i);
    present |= 1u << layer;
  }
  for (size_t i = 0; i < triggerCount; ++i)
    for (uint32_t m = live[i]->triggerMask & present; m; m &= m - 1) {
      triggersNoticing[__builtin_ctz(m)].push_back(i);
      watched |= m & (~m + 1);
    }

  struct Enter { Ref<Collider> trigger, other; };
  std::vector<Enter> enters;
  // Which colliders moved (or changed shape, or were not part of the last step) since then.
  for (Collider* c : live) {
    const uint64_t version = c->transform().worldVersion();
    const glm::vec3 shape = c->shapeKey();
    c->movedThisStep = c->seenStep + 1 != step || c->seenVersion != version || c->seenShape != shape;
    c->seenStep = step;
    c->seenVersion = version;
    c->seenShape = shape;
  }
  auto pairs = [&](Collider* t, Collider* c) {
    if (c == t || &c->gameObject() == &t->gameObject()) return false;
    if (!(layerBit(c) & t->triggerMask) && !(c->isTrigger && (layerBit(t) & c->triggerMask))) return false;
    // two triggers form one pair, kept by the lower address
    return !(c->isTrigger && !std::less<Collider*>()(t, c));
  };
  auto& cand = index.cand;
  for (size_t ti = 0; ti < triggerCount; ++ti) {
    Collider* t = live[ti];
    // What t can pair with, in `live` order: whatever is on a layer it notices, and the triggers
    // that notice its layer.
    cand.clear();
    const uint32_t mask = t->triggerMask;
    const int tl = t->gameObject().layer() & 31;
    if (!(mask & present) && !((watched >> tl) & 1u)) {  // nothing it could pair with
      if (!t->overlapping.empty()) t->overlapping.clear();
      continue;
    }
    for (int l = 0; l < 32; ++l)
      if ((mask >> l) & 1u) cand.insert(cand.end(), onLayer[l].begin(), onLayer[l].end());
    const auto& noticing = triggersNoticing[t->gameObject().layer() & 31];
    cand.insert(cand.end(), noticing.begin(), noticing.end());
    std::sort(cand.begin(), cand.end());
    cand.erase(std::unique(cand.begin(), cand.end()), cand.end());
    std::vector<Ref<Collider>> now;
    if (t->movedThisStep) {
      for (size_t i : cand)
        if (pairs(t, live[i]) && Overlaps(*t, *live[i])) now.emplace_back(live[i]);
    } else {
      // the trigger stood still: only colliders that moved can have come or gone
      for (auto& c : t->overlapping)
        if (c && !c->movedThisStep && c->participates()) now.push_back(c);
      for (size_t i : cand)
        if (live[i]->movedThisStep && pairs(t, live[i]) && Overlaps(*t, *live[i])) now.emplace_back(live[i]);
    }
    for (auto& c : now) {
      bool before = std::find(t->overlapping.begin(), t->overlapping.end(), c) != t->overlapping.end();
      if (!before) enters.push_back({Ref<Collider>(t), c});
    }
    t->overlapping = std::move(now);  // also forgets colliders that are gone
  }

  // Handlers may destroy or disable anything; each pair is checked again before it is sent.
  for (auto& e : enters) {
    if (!e.trigger || !e.other) continue;
    Collider& t = *e.trigger;
    Collider& o = *e.other;
    SendEnter(t.gameObject(), o);
    if (e.trigger && e.other) SendEnter(o.gameObject(), t);
  }
}

}  // namespace physics

void Collider::OnEnabled() {
  if (countedAs != 0) return;  // still waiting from an earlier switch-on
  countedAs = 1;
  physics::StateOf(world()).toCount.emplace_back(this);
}

void Collider::OnDisabled() {
  if (countedAs == 2) {
    physics::TriggerIndex& index = physics::StateOf(world());
    if (countedRound == index.round) physics::Count(index, *this, -1);
  }
  countedAs = 0;
}

}  // namespace engine
