#include "platform/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Particles.h"
#include "engine/ShapeGroup.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "platform/AnimationPose.h"
#include "platform/Meshes.h"

namespace platform {

namespace {

// Lit per corner: low-poly shapes read the same, and the rasteriser only blends colours.
const char* kShapeVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
layout(location = 6) in vec4 iN0;
layout(location = 7) in vec4 iN1;
layout(location = 8) in vec4 iN2;
layout(location = 9) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uSun;
uniform vec3 uEye;
uniform float uBlob;
out vec4 vColor;
out vec3 vWorld;
out float vFade;
void main() {
  vec4 w = mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0);
  vWorld = w.xyz;
  gl_Position = uViewProj * w;
  if (uBlob > 0.5) {  // a contact shadow: dark, fading from the middle out
    vFade = 1.0 - length(aPos.xz) * 2.0;
    vColor = iColor;
    return;
  }
  vFade = 1.0;
  vec3 n = normalize(mat3(iN0.xyz, iN1.xyz, iN2.xyz) * aNormal);
  vec3 v = normalize(uEye - w.xyz);
  float facing = dot(n, v);
  if (facing < 0.0) {  // flat quads are seen from both sides
    n = -n;
    facing = -facing;
  }
  float sun = max(dot(n, uSun), 0.0);
  vec3 sky = mix(vec3(0.46, 0.42, 0.40), vec3(0.72, 0.80, 0.92), 0.5 + 0.5 * n.y);
  vec3 c = iColor.rgb * (sky * 0.70 + vec3(1.0, 0.94, 0.82) * sun * 0.58);
  // a warm sheen where the sun glints back toward the eye
  vec3 h = normalize(uSun + v);
  c += vec3(1.0, 0.95, 0.85) * pow(max(dot(n, h), 0.0), 24.0) * 0.16;
  float rim = 1.0 - facing;
  c += vec3(0.10, 0.11, 0.13) * rim * rim * rim;
  vColor = vec4(min(c, vec3(1.0)), iColor.a);
}
)";

// The fragment stage comes in three builds, so that each pixel runs only what it needs (the software
// rasteriser runs every line of a shader on every pixel): plain solids, solids whose far ground fades
// into the haze at the horizon (while the horizon is in view), and the soft contact shadows.
const char* kShapeFs = R"(
in vec4 vColor;
in vec3 vWorld;
in float vFade;
uniform vec3 uEye;
uniform vec3 uHaze;
out vec4 fragColor;
void main() {
#if defined(HAZE)
  float haze = clamp((length(vWorld - uEye) - 26.0) / 40.0, 0.0, 1.0);
  fragColor = vec4(mix(vColor.rgb, uHaze, haze * haze), vColor.a);
#elif defined(BLOB)
  float f = clamp(vFade, 0.0, 1.0);
  fragColor = vec4(vColor.rgb, vColor.a * f * f * (3.0 - 2.0 * f));
#else
  fragColor = vColor;
#endif
}
)";

// The sky behind everything: a gradient from the haze at the horizon to blue overhead.
const char* kSkyVs = R"(
layout(location = 0) in vec2 aCorner;
out float vUp;
void main() {
  vUp = aCorner.y * 0.5 + 0.5;
  gl_Position = vec4(aCorner, 1.0, 1.0);
}
)";

const char* kSkyFs = R"(
in float vUp;
uniform vec3 uHaze;
out vec4 fragColor;
void main() {
  vec3 top = vec3(0.38, 0.62, 0.92);
  fragColor = vec4(mix(uHaze, top, smoothstep(0.0, 1.0, vUp)), 1.0);
}
)";

const char* kParticleVs = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCentre;
layout(location = 2) in vec4 iColor;
uniform mat4 uView;
uniform mat4 uProj;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vec4 c = uView * vec4(iCentre.xyz, 1.0);
  c.xy += aCorner * iCentre.w;
  vCorner = aCorner;
  vColor = iColor;
  gl_Position = uProj * c;
}
)";

const char* kParticleFs = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float r = length(vCorner) * 2.0;
  float a = smoothstep(1.0, 0.35, r);
  vec3 c = mix(vColor.rgb, vec3(1.0), smoothstep(0.45, 0.0, r) * 0.5);
  fragColor = vec4(c, vColor.a * a);
}
)";

// A stable 0..1 number for a pointer and an index (particle directions, animation phases).
float Hash01(uintptr_t p, uint32_t i) {
  uint64_t x = static_cast<uint64_t>(p) * 0x9E3779B97F4A7C15ull + i * 0xBF58476D1CE4E5B9ull;
  x ^= x >> 31;
  x *= 0x94D049BB133111EBull;
  x ^= x >> 29;
  return static_cast<float>(x & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

ShapeInstance Instance(const glm::mat4& model, glm::vec4 color) {
  ShapeInstance s;
  s.model = model;
  glm::mat3 n = glm::mat3(model);
  const float det = glm::determinant(n);
  n = std::abs(det) > 1e-12f ? glm::transpose(glm::inverse(n)) : glm::mat3(1);
  s.normal0 = glm::vec4(n[0], 0);
  s.normal1 = glm::vec4(n[1], 0);
  s.normal2 = glm::vec4(n[2], 0);
  s.color = color;
  return s;
}

void Burst(const engine::ParticleSystem& ps, glm::vec3 origin, std::vector<ParticleInstance>& out) {
  const float life = ps.duration > 0 ? ps.duration : 1.0f;
  const float k = std::fmod(ps.time(), life) / life;  // 0..1 through the burst
  const uintptr_t seed = reinterpret_cast<uintptr_t>(&ps) + static_cast<uintptr_t>(ps.playCount());
  constexpr int kCount = 22;
  for (int i = 0; i < kCount; ++i) {
    const float a = Hash01(seed, i * 3) * 6.2831853f;
    const float up = 0.3f + 0.7f * Hash01(seed, i * 3 + 1);
    const float speed = 1.2f + 1.4f * Hash01(seed, i * 3 + 2);
    const glm::vec3 dir = glm::normalize(glm::vec3(std::cos(a), up * 1.6f, std::sin(a)));
    const float t = k * life;
    glm::vec3 p = origin + dir * speed * t * (1.0f - 0.45f * k);
    p.y -= 1.2f * t * t;
    const float size = 0.34f * (1.0f - k) + 0.08f;
    glm::vec4 c = ps.color;
    c.a *= (1.0f - k * k);
    out.push_back({glm::vec4(p, size), c});
  }
}

// The pose of the animators on go, in component order up to (not including) component `upTo`,
// applied after `pose`.
glm::mat4 ApplyAnimators(const engine::GameObject& go, glm::mat4 pose, int upTo, double time) {
  for (int i = 0; i < upTo; ++i) {
    engine::Component* c = go.component(i);
    if (!c->enabled()) continue;
    if (auto* anim = dynamic_cast<engine::Animator*>(c)) {
      const glm::mat4 w = go.transform().localToWorld();
      pose = pose * w * PoseMatrix(PoseOf(*anim, time, AnimationPhase(*anim))) * glm::inverse(w);
    }
  }
  return pose;
}

// Where an object stands among the canvases and animators above it, worked out once a frame per
// object on the way from a shape up to the root.
struct Places {
  SceneDraw& out;
  double time;

  // What go's parent hands down to it (identity pose and shown at the roots).
  SceneDraw::Place Above(const engine::GameObject& go) {
    const engine::Transform* parent = go.transform().parent();
    return parent ? Of(parent->gameObject()) : SceneDraw::Place{};
  }
  // What go hands down to its children and its own shapes.
  const SceneDraw::Place& Of(const engine::GameObject& go) {
    if (const SceneDraw::Place* found = out.places.Find(&go)) return *found;
    SceneDraw::Place p = Above(go);
    if (!p.hidden) {
      if (go.destroyed() || out.canvasObjects.Find(&go)) {
        p.hidden = true;
      } else if (out.animated.Find(&go)) {
        p.pose = ApplyAnimators(go, p.pose, go.componentCount(), time);
        p.posed = true;
      }
    }
    return out.places.Insert(&go, p);
  }
};

// A group's parts, each as the Shape of a child object at the part's place would be drawn.
void Group(const engine::ShapeGroup& group, const glm::mat4& pose, const glm::mat4& world, SceneDraw& out) {
  thread_local std::vector<glm::mat4> placed;  // the part matrices, reused
  group.WorldMatrices(world, placed);
  for (size_t i = 0; i < group.parts.size(); ++i) {
    const engine::ShapePart& part = group.parts[i];
    const int kind = static_cast<int>(part.kind);
    if (part.color.a <= 0.002f || kind < 0 || kind >= SceneDraw::kKinds) continue;
    const glm::mat4 model = pose * placed[i] * glm::scale(glm::mat4(1), part.size);
    auto& list = part.color.a < 0.999f ? out.blended[kind] : out.opaque[kind];
    list.push_back(Instance(model, part.color));
  }
}

// Whether a comes before b in scene order (depth first, roots in order, children in sibling order).
bool SceneBefore(const engine::GameObject* a, const engine::GameObject* b, const std::vector<engine::GameObject*>& roots) {
  thread_local std::vector<const engine::Transform*> upA, upB;  // leaf first
  upA.clear();
  upB.clear();
  for (const engine::Transform* t = &a->transform(); t; t = t->parent()) upA.push_back(t);
  for (const engine::Transform* t = &b->transform(); t; t = t->parent()) upB.push_back(t);
  size_t i = upA.size(), j = upB.size();  // walk down together from the roots
  while (i > 0 && j > 0 && upA[i - 1] == upB[j - 1]) --i, --j;
  if (i == 0) return j > 0;  // a is b or holds it
  if (j == 0) return false;  // b holds a
  const engine::Transform* ta = upA[i - 1];
  const engine::Transform* tb = upB[j - 1];
  if (i == upA.size()) {  // different roots
    for (const engine::GameObject* r : roots) {
      if (&r->transform() == ta) return true;
      if (&r->transform() == tb) return false;
    }
    return a < b;
  }
  const engine::Transform* parent = upA[i];
  for (int k = 0; k < parent->childCount(); ++k) {
    if (parent->child(k) == ta) return true;
    if (parent->child(k) == tb) return false;
  }
  return a < b;
}

constexpr glm::vec3 kSunDir{-0.45f, 0.85f, -0.40f};

}  // namespace

void SceneDraw::Clear() {
  for (auto& v : opaque) v.clear();
  for (auto& v : blended) v.clear();
  particles.clear();
  canvases.clear();
  ground.clear();
}

size_t SceneDraw::shapeCount() const {
  size_t n = 0;
  for (auto& v : opaque) n += v.size();
  for (auto& v : blended) n += v.size();
  return n + ground.size();
}

float AnimationPhase(const engine::Animator& animator) { return Hash01(reinterpret_cast<uintptr_t>(&animator), 7); }

void CollectScene(engine::World& world, SceneDraw& out) {
  out.Clear();
  out.places.NewFrame();
  out.animated.NewFrame();
  out.canvasObjects.NewFrame();
  world.ForEachObjectOfType<engine::Animator>([&](engine::Animator* a) {
    if (a->enabled() && !out.animated.Find(&a->gameObject())) out.animated.Insert(&a->gameObject(), true);
  });
  world.ForEachObjectOfType<engine::Canvas>([&](engine::Canvas* c) {
    if (c->enabled() && !out.canvasObjects.Find(&c->gameObject())) out.canvasObjects.Insert(&c->gameObject(), true);
  });
  Places places{out, world.time()};
  // The interface: the outermost canvases only (what lies under a canvas is its own).
  world.ForEachObjectOfType<engine::Canvas>([&](engine::Canvas* c) {
    if (!c->enabled()) return;
    const engine::GameObject& go = c->gameObject();
    if (!go.destroyed() && !places.Above(go).hidden) out.canvases.push_back(c);
  });
  world.ForEachObjectOfType<engine::ParticleSystem>([&](engine::ParticleSystem* ps) {
    if (!ps->enabled() || !ps->IsPlaying()) return;
    const engine::GameObject& go = ps->gameObject();
    const SceneDraw::Place above = places.Above(go);
    if (above.hidden || go.destroyed()) return;
    // posed by the animators above and those before it on its own object
    int index = 0;
    while (index < go.componentCount() && go.component(index) != ps) ++index;
    const glm::mat4 here = out.animated.Find(&go) ? ApplyAnimators(go, above.pose, index, places.time) : above.pose;
    Burst(*ps, glm::vec3(here * glm::vec4(go.transform().position(), 1)), out.particles);
  });
  // Shapes and shape groups, object by object in scene order (the two lists merged), each object's
  // in component order.
  thread_local std::vector<engine::GameObject*> shaped, grouped;
  shaped.clear();
  grouped.clear();
  world.ForEachObjectOfType<engine::Shape>([&](engine::Shape* s) {
    if (shaped.empty() || shaped.back() != &s->gameObject()) shaped.push_back(&s->gameObject());
  });
  world.ForEachObjectOfType<engine::ShapeGroup>([&](engine::ShapeGroup* g) {
    if (grouped.empty() || grouped.back() != &g->gameObject()) grouped.push_back(&g->gameObject());
  });
  const std::vector<engine::GameObject*>& roots = world.roots();
  size_t i = 0, j = 0;
  while (i < shaped.size() || j < grouped.size()) {
    engine::GameObject* go;
    if (j == grouped.size() || (i < shaped.size() && (shaped[i] == grouped[j] || SceneBefore(shaped[i], grouped[j], roots)))) {
      go = shaped[i];
    } else {
      go = grouped[j];
    }
    if (i < shaped.size() && shaped[i] == go) ++i;
    if (j < grouped.size() && grouped[j] == go) ++j;
    const SceneDraw::Place& place = places.Of(*go);
    if (place.hidden) continue;
    const glm::mat4 pose = place.pose;
    for (int c = 0; c < go->componentCount(); ++c) {
      engine::Component* component = go->component(c);
      if (!component->enabled()) continue;
      if (auto* group = dynamic_cast<engine::ShapeGroup*>(component)) {
        Group(*group, pose, go->transform().localToWorld(), out);
        continue;
      }
      auto* shape = dynamic_cast<engine::Shape*>(component);
      if (!shape || shape->color.a <= 0.002f) continue;
      const int kind = static_cast<int>(shape->kind);
      if (kind < 0 || kind >= SceneDraw::kKinds) continue;
      const glm::mat4 model = pose * go->transform().localToWorld() * glm::scale(glm::mat4(1), shape->size);
      if (shape->ground && shape->color.a >= 0.999f) {
        out.ground.push_back(Instance(model, shape->color));
        continue;
      }
      auto& list = shape->color.a < 0.999f ? out.blended[kind] : out.opaque[kind];
      list.push_back(Instance(model, shape->color));
    }
  }
}

SceneRenderer::SceneRenderer(bool es)
    : flushEarly_(!es),
      shapes_(kShapeVs, kShapeFs, es),
      hazy_(kShapeVs, std::string("#define HAZE 1\n") + kShapeFs, es),
      blobs_(kShapeVs, std::string("#define BLOB 1\n") + kShapeFs, es),
      particles_(kParticleVs, kParticleFs, es),
      sky_(kSkyVs, kSkyFs, es) {
  for (int k = 0; k < kMeshes; ++k) {
    const auto kind = static_cast<engine::ShapeKind>(k < SceneDraw::kKinds ? k : kFarKinds[k - SceneDraw::kKinds]);
    const IndexedMesh mesh = ShareVertices(BuildMesh(kind, k < SceneDraw::kKinds ? MeshDetail::Full : MeshDetail::Far));
    count_[k] = static_cast<GLsizei>(mesh.indices.size());
    glGenBuffers(1, &mesh_[k]);
    glBindBuffer(GL_ARRAY_BUFFER, mesh_[k]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &index_[k]);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_[k]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint16_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
  }
  for (size_t b = 0; b < batches_.size(); ++b) {
    const int list = static_cast<int>(b);
    const int k = list == kGround ? static_cast<int>(engine::ShapeKind::Box)
                  : list >= kFar  ? SceneDraw::kKinds + (list - kFar)
                                  : list % SceneDraw::kKinds;
    Batch& batch = batches_[b];
    batch.mesh = k;
    const int kind = k < SceneDraw::kKinds ? k : kFarKinds[k - SceneDraw::kKinds];
    batch.flat = kind == static_cast<int>(engine::ShapeKind::Quad) || kind == static_cast<int>(engine::ShapeKind::Blob);
    glGenVertexArrays(1, &batch.vao);
    glBindVertexArray(batch.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh_[k]);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_[k]);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glGenBuffers(1, &batch.buffer);
    glBindBuffer(GL_ARRAY_BUFFER, batch.buffer);
    for (int a = 0; a < 8; ++a) {
      glEnableVertexAttribArray(2 + a);
      glVertexAttribPointer(2 + a, 4, GL_FLOAT, GL_FALSE, sizeof(ShapeInstance),
                            reinterpret_cast<void*>(static_cast<uintptr_t>(a * 16)));
      glVertexAttribDivisor(2 + a, 1);
    }
  }
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glGenVertexArrays(1, &particleVao_);
  glBindVertexArray(particleVao_);
  glGenBuffers(1, &particleQuad_);
  glBindBuffer(GL_ARRAY_BUFFER, particleQuad_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glGenBuffers(1, &particleBuf_);
  glBindBuffer(GL_ARRAY_BUFFER, particleBuf_);
  for (int a = 0; a < 2; ++a) {
    glEnableVertexAttribArray(1 + a);
    glVertexAttribPointer(1 + a, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                          reinterpret_cast<void*>(static_cast<uintptr_t>(a * 16)));
    glVertexAttribDivisor(1 + a, 1);
  }
  const float sky[] = {-1, -1, 3, -1, -1, 3};  // one triangle over the whole viewport
  glGenVertexArrays(1, &skyVao_);
  glBindVertexArray(skyVao_);
  glGenBuffers(1, &skyQuad_);
  glBindBuffer(GL_ARRAY_BUFFER, skyQuad_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(sky), sky, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindVertexArray(0);
  // What stays the same from frame to frame is given to the programs once.
  const glm::vec3 sun = glm::normalize(kSunDir);
  for (ShaderProgram* p : {&shapes_, &hazy_, &blobs_}) {
    p->Use();
    glUniform3fv(p->uniform("uSun"), 1, glm::value_ptr(sun));
    glUniform3fv(p->uniform("uHaze"), 1, glm::value_ptr(kHaze));
    glUniform1f(p->uniform("uBlob"), p == &blobs_ ? 1.0f : 0.0f);
  }
  sky_.Use();
  glUniform3fv(sky_.uniform("uHaze"), 1, glm::value_ptr(kHaze));
  glUseProgram(0);
}

SceneRenderer::~SceneRenderer() {
  for (Batch& b : batches_) {
    glDeleteVertexArrays(1, &b.vao);
    glDeleteBuffers(1, &b.buffer);
  }
  glDeleteBuffers(kMeshes, mesh_.data());
  glDeleteBuffers(kMeshes, index_.data());
  glDeleteVertexArrays(1, &particleVao_);
  glDeleteBuffers(1, &particleQuad_);
  glDeleteBuffers(1, &particleBuf_);
  glDeleteVertexArrays(1, &skyVao_);
  glDeleteBuffers(1, &skyQuad_);
}

void SceneRenderer::Upload(Batch& batch, std::vector<ShapeInstance>& items) {
  if (items.size() > batch.capacity) {
    batch.capacity = std::max(items.size(), 2 * batch.capacity);
    glBindBuffer(GL_ARRAY_BUFFER, batch.buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.capacity * sizeof(ShapeInstance)), nullptr,
                 GL_DYNAMIC_DRAW);
    batch.sent.clear();
  }
  // Only the span from the first to the last instance that differs from what the buffer holds.
  const size_t kept = std::min(items.size(), batch.sent.size());
  size_t first = 0;
  while (first < kept && std::memcmp(&items[first], &batch.sent[first], sizeof(ShapeInstance)) == 0) ++first;
  size_t end = items.size();
  if (items.size() == batch.sent.size())
    while (end > first && std::memcmp(&items[end - 1], &batch.sent[end - 1], sizeof(ShapeInstance)) == 0) --end;
  if (end > first) {
    glBindBuffer(GL_ARRAY_BUFFER, batch.buffer);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * sizeof(ShapeInstance)),
                    static_cast<GLsizeiptr>((end - first) * sizeof(ShapeInstance)), items.data() + first);
  }
  // What was sent is kept; the frame's scratch list is taken rather than copied.
  batch.sent.swap(items);
}

void SceneRenderer::DrawBatch(int list, std::vector<ShapeInstance>& items) {
  if (items.empty()) return;
  Batch& batch = batches_[static_cast<size_t>(list)];
  const auto count = static_cast<GLsizei>(items.size());
  glBindVertexArray(batch.vao);
  Upload(batch, items);
  if (batch.flat) glDisable(GL_CULL_FACE);
  glDrawElementsInstanced(GL_TRIANGLES, count_[static_cast<size_t>(batch.mesh)], GL_UNSIGNED_SHORT, nullptr, count);
  if (batch.flat) glEnable(GL_CULL_FACE);
}

float ScreenRadius(const glm::mat4& model, glm::vec3 eye, glm::vec3 forward, float focal) {
  const glm::vec3 centre(model[3]);
  const float radius = 0.5f * std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                        glm::length(glm::vec3(model[2]))});
  const float depth = glm::dot(centre - eye, forward);
  if (depth <= radius) return std::numeric_limits<float>::infinity();
  // Off the view's axis a ball is drawn stretched across, by up to 1 / cos^2 of its angle off it.
  const float off = glm::dot(centre - eye, centre - eye) / (depth * depth);
  return radius * focal / depth * off;
}

std::vector<ShapeInstance>& SceneRenderer::InView(const std::vector<ShapeInstance>& items, bool nearFirst,
                                                 std::vector<ShapeInstance>* far) {
  order_.clear();
  if (far) far->clear();
  for (size_t i = 0; i < items.size(); ++i) {
    const ShapeInstance& s = items[i];
    // Every primitive fits the unit cube, so its corners lie within this reach of the middle.
    const float reach = 0.5f * (glm::length(glm::vec3(s.model[0])) + glm::length(glm::vec3(s.model[1])) +
                                glm::length(glm::vec3(s.model[2])));
    const glm::vec4 centre(glm::vec3(s.model[3]), 1);
    bool outside = false;
    for (const glm::vec4& plane : planes_)
      if (glm::dot(plane, centre) < -reach) {
        outside = true;
        break;
      }
    if (outside) {
      ++culled_;
      continue;
    }
    const float key = nearFirst ? glm::dot(glm::vec3(centre) - eye_, forward_) + reach : 0.0f;
    // A far list takes the shapes small enough on screen for the coarser build.
    const bool small = far && ScreenRadius(s.model, eye_, forward_, focal_) <= kFarMeshPixels;
    order_.push_back({key, i, small});
  }
  if (nearFirst)
    std::sort(order_.begin(), order_.end(),
              [](const Order& a, const Order& b) { return a.key < b.key || (a.key == b.key && a.index < b.index); });
  visible_.clear();
  for (const Order& o : order_) (o.far ? *far : visible_).push_back(items[o.index]);
  return visible_;
}

// Looking down on the board the meadow fills the view: no sky and no haze to draw, and the meadow can
// be the background colour. They are drawn when the top of the view reaches far over the meadow
// (landscape screens, the chest's camera).
bool SceneRenderer::HorizonInView(const engine::Camera& cam) {
  const float halfFov = glm::radians(cam.fovDegrees) * 0.5f;
  const glm::vec3 forward = cam.transform().forward();
  const float topRay = glm::normalize(forward * std::cos(halfFov) + cam.transform().up() * std::sin(halfFov)).y;
  const float height = cam.transform().position().y;
  return topRay > -0.02f || height / -topRay > kMeadowReach;
}

glm::vec4 SceneRenderer::Background(engine::World& world, const SceneDraw& scene) {
  engine::Camera* cam = world.mainCamera();
  if (!cam || scene.ground.empty() || HorizonInView(*cam)) return glm::vec4(0);
  // the shading of an upward face (as the vertex stage lights it), without the sheen
  const glm::vec3 sun = glm::normalize(kSunDir);
  const glm::vec3 light = glm::vec3(0.72f, 0.80f, 0.92f) * 0.70f + glm::vec3(1.0f, 0.94f, 0.82f) * std::max(sun.y, 0.0f) * 0.58f;
  return glm::vec4(glm::min(glm::vec3(scene.ground.front().color) * light, glm::vec3(1)), 1);
}

bool SceneRenderer::Draw(engine::World& world, const SceneDraw& scene, int viewportHeight) {
  engine::Camera* cam = world.mainCamera();
  culled_ = 0;
  if (!cam) return false;
  const glm::mat4 view = cam->viewMatrix();
  const glm::mat4 proj = cam->projectionMatrix();
  const glm::mat4 viewProj = proj * view;
  eye_ = cam->transform().position();
  forward_ = cam->transform().forward();
  focal_ = proj[1][1] * 0.5f * static_cast<float>(viewportHeight);
  // The view's six planes from the rows of the projection: a shape wholly outside one of them puts
  // no pixel on screen, yet the software rasteriser would light its corners and clip its triangles.
  for (int i = 0; i < 3; ++i)
    for (int side = 0; side < 2; ++side) {
      glm::vec4 plane;
      for (int c = 0; c < 4; ++c) plane[c] = viewProj[c][3] + (side ? -1.0f : 1.0f) * viewProj[c][i];
      const float len = glm::length(glm::vec3(plane));
      planes_[i * 2 + side] = len > 0 ? plane / len : glm::vec4(0, 0, 0, 1);
    }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  // The camera's projection flips z, so outward faces wind clockwise on screen.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  const bool horizon = HorizonInView(*cam);
  if (viewProj != viewProj_) {  // the camera moved: each program is told once
    for (ShaderProgram* p : {&shapes_, &hazy_, &blobs_}) {
      p->Use();
      glUniformMatrix4fv(p->uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
      glUniform3fv(p->uniform("uEye"), 1, glm::value_ptr(eye_));
    }
    viewProj_ = viewProj;
  }
  const ShaderProgram& solids = horizon ? hazy_ : shapes_;
  solids.Use();
  // Solids nearest first, so the rasteriser skips what they hide (the ground, drawn as a box, comes last).
  for (int k = 0; k < SceneDraw::kKinds; ++k) {
    const int* farKind = std::find(kFarKinds.begin(), kFarKinds.end(), k);
    if (farKind == kFarKinds.end()) {
      DrawBatch(kOpaque + k, InView(scene.opaque[k], true));
    } else {
      DrawBatch(kOpaque + k, InView(scene.opaque[k], true, &far_));
      DrawBatch(kFar + static_cast<int>(farKind - kFarKinds.begin()), far_);
    }
    // The boxes (the board, most of the covered pixels) go to a software rasteriser's threads at
    // once: they fill them while this thread lights and bins the rounded shapes' many corners, instead
    // of waiting for the end of the frame with the threads idle.
    if (flushEarly_ && k == static_cast<int>(engine::ShapeKind::Box)) glFlush();
  }

  // With the horizon in view the meadow is drawn, to meet the sky; otherwise it is the background.
  if (horizon) {
    ground_.assign(scene.ground.begin(), scene.ground.end());
    DrawBatch(kGround, ground_);
  }

  // The sky fills only what the solids left: it lies on the far plane, behind the depth test.
  glDepthMask(GL_FALSE);
  if (horizon) {
    glDisable(GL_CULL_FACE);
    sky_.Use();
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_CULL_FACE);
    solids.Use();
  }

  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Contact shadows first, under every other see-through thing.
  const int blob = static_cast<int>(engine::ShapeKind::Blob);
  if (!scene.blended[blob].empty()) {
    blobs_.Use();
    DrawBatch(kBlended + blob, InView(scene.blended[blob], false));
    solids.Use();
  }
  for (int k = 0; k < SceneDraw::kKinds; ++k)
    if (k != blob) DrawBatch(kBlended + k, InView(scene.blended[k], false));

  if (!scene.particles.empty()) {
    glDisable(GL_CULL_FACE);
    particles_.Use();
    glUniformMatrix4fv(particles_.uniform("uView"), 1, GL_FALSE, glm::value_ptr(view));
    glUniformMatrix4fv(particles_.uniform("uProj"), 1, GL_FALSE, glm::value_ptr(proj));
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuf_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scene.particles.size() * sizeof(ParticleInstance)),
                 scene.particles.data(), GL_STREAM_DRAW);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(scene.particles.size()));
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  return true;
}

}  // namespace platform
