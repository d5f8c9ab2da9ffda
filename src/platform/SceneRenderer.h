#pragma once
// The world as the main camera sees it: every active Shape with its object's world transform
// (posed by an Animator above it), lit by one sun and a soft sky, and the particle bursts
// playing. Shapes of a kind draw in one instanced call.
#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <algorithm>

#include "engine/Shape.h"
#include "platform/GlApi.h"
#include "platform/ShaderProgram.h"

namespace engine {
class Animator;
class Camera;
class World;
class GameObject;
class Canvas;
}  // namespace engine

namespace platform {

struct ShapeInstance {
  glm::mat4 model;
  glm::vec4 normal0, normal1, normal2;  // columns of the normal matrix
  glm::vec4 color;
};

struct ParticleInstance {
  glm::vec4 centre;  // xyz world, w size in world units
  glm::vec4 color;
};

// Values per object for one frame: open addressing on the object's address, emptied at once by a new
// generation and its room kept between frames (a frame asks it hundreds of times; a node per entry,
// made and freed every frame, cost more than the look-ups).
template <class V>
class FrameMap {
 public:
  void NewFrame() {
    used_ = 0;
    if (++gen_ == 0) {
      for (Slot& s : slots_) s.gen = 0;
      gen_ = 1;
    }
  }
  V* Find(const void* key) {
    if (slots_.empty()) return nullptr;
    for (size_t i = Home(key);; i = (i + 1) & (slots_.size() - 1)) {
      Slot& s = slots_[i];
      if (s.gen != gen_) return nullptr;
      if (s.key == key) return &s.value;
    }
  }
  // For a key not in the map; the reference lasts until the next Insert.
  V& Insert(const void* key, const V& value) {
    if (2 * (used_ + 1) > slots_.size()) Grow();
    ++used_;
    return Place(key, value);
  }

 private:
  struct Slot {
    const void* key = nullptr;
    uint32_t gen = 0;
    V value{};
  };
  size_t Home(const void* key) const {
    const uint64_t x = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(x >> 32) & (slots_.size() - 1);
  }
  V& Place(const void* key, const V& value) {
    size_t i = Home(key);
    while (slots_[i].gen == gen_) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = Slot{key, gen_, value};
    return slots_[i].value;
  }
  void Grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(std::max<size_t>(256, old.size() * 2), Slot{});
    const uint32_t was = gen_;
    gen_ = 1;
    for (const Slot& s : old)
      if (s.gen == was) Place(s.key, s.value);
  }
  std::vector<Slot> slots_;
  uint32_t gen_ = 1;
  size_t used_ = 0;
};

// What one walk over the scene found to draw.
struct SceneDraw {
  static constexpr int kKinds = 10;
  std::array<std::vector<ShapeInstance>, kKinds> opaque;
  std::array<std::vector<ShapeInstance>, kKinds> blended;
  std::vector<ParticleInstance> particles;
  std::vector<engine::Canvas*> canvases;  // scene order
  std::vector<ShapeInstance> ground;      // Shape::ground boxes
  void Clear();
  size_t shapeCount() const;

  // Per object met this frame: whether what it holds is drawn and the pose its animators (and those
  // above) give it. Kept here so that its room lasts from frame to frame.
  struct Place {
    bool hidden = false;  // destroyed, or on or under an interface canvas
    bool posed = false;   // an animator on it or above
    glm::mat4 pose{1};
  };
  FrameMap<Place> places;
  FrameMap<bool> animated, canvasObjects;  // objects holding an enabled animator, an enabled canvas
};

// What the active objects show: shapes and shape groups posed by the animators above them (the
// world's lists of shapes, groups, animators, particles and canvases, in scene order: no walk over the
// whole scene).
void CollectScene(engine::World& world, SceneDraw& out);
// The offset of an animator's motion from its neighbours' (0..1).
float AnimationPhase(const engine::Animator& animator);

// The radius in pixels that a shape's largest half-extent spans on screen, seen from `eye` looking
// along `forward` with `focal` pixels per unit at unit distance; infinite when it reaches the eye.
float ScreenRadius(const glm::mat4& model, glm::vec3 eye, glm::vec3 forward, float focal);

class SceneRenderer {
 public:
  // Balls up to this radius on screen (eyes, buttons, far trees) are drawn with the far mesh: its
  // facets stray less than half a pixel from the outline there.
  static constexpr float kFarMeshPixels = 3.5f;
  static constexpr glm::vec3 kHaze{0.80f, 0.88f, 0.93f};  // the horizon's light, where the sky meets the ground
  static constexpr float kMeadowReach = 45.0f;  // how far the view may reach over the ground before the haze shows
  explicit SceneRenderer(bool es);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Draws into the current viewport, `viewportHeight` pixels tall; false when the scene has no camera.
  bool Draw(engine::World& world, const SceneDraw& scene, int viewportHeight);
  // The colour to clear the view to: the lit meadow when it fills the background (then Draw leaves it
  // out), alpha 0 when the backdrop should stay the renderer's own.
  glm::vec4 Background(engine::World& world, const SceneDraw& scene);
  static bool HorizonInView(const engine::Camera& cam);
  // Shapes of the last Draw left out because they lie wholly outside the view.
  size_t culled() const { return culled_; }
  bool flushesEarly() const { return flushEarly_; }

 private:
  // The instances of one list (a kind's solids, its see-through shapes, the ground) in a buffer of
  // their own, kept between frames: only the instances that changed are sent again.
  struct Batch {
    GLuint vao = 0, buffer = 0;
    int mesh = 0;       // index into mesh_
    bool flat = false;  // seen from both sides
    size_t capacity = 0;              // instances the buffer holds
    std::vector<ShapeInstance> sent;  // what the buffer holds now
  };
  // The kinds with a far mesh (each drawn from a list of its own after the full one), and the lists:
  // the kinds' solids, their see-through shapes, the ground, the far solids.
  static constexpr std::array<int, 1> kFarKinds{static_cast<int>(engine::ShapeKind::Sphere)};
  static constexpr int kMeshes = SceneDraw::kKinds + static_cast<int>(kFarKinds.size());
  static constexpr int kOpaque = 0, kBlended = SceneDraw::kKinds, kGround = 2 * SceneDraw::kKinds, kFar = kGround + 1;
  // Draws and takes `items` (a scratch list of this frame).
  void DrawBatch(int list, std::vector<ShapeInstance>& items);
  void Upload(Batch& batch, std::vector<ShapeInstance>& items);
  // The items whose bounds reach into the view, nearest first when `nearFirst`; with `far`, those small
  // enough on screen for their far mesh go there instead.
  std::vector<ShapeInstance>& InView(const std::vector<ShapeInstance>& items, bool nearFirst,
                                     std::vector<ShapeInstance>* far = nullptr);

  // Whether to flush once the first part of the frame is in, so that a software rasteriser's
  // threads start on it (desktop GL only: on a phone's tiled GPU a flush mid-frame ends the pass and
  // writes the tiles out, to read them back for the rest).
  bool flushEarly_;
  ShaderProgram shapes_, hazy_, blobs_, particles_, sky_;
  std::array<GLuint, kMeshes> mesh_{}, index_{};
  std::array<Batch, kFar + kFarKinds.size()> batches_;
  std::vector<ShapeInstance> visible_, far_, ground_;  // the frame's scratch lists
  struct Order {
    float key;
    size_t index;
    bool far;
  };
  std::vector<Order> order_;
  std::array<GLsizei, kMeshes> count_{};
  glm::vec4 planes_[6]{};  // of the view, normalised, inside positive
  glm::vec3 eye_{0}, forward_{0};
  float focal_ = 0;  // pixels per unit at unit distance
  size_t culled_ = 0;
  glm::mat4 viewProj_{0};  // as last given to the solids' programs
  GLuint particleVao_ = 0, particleQuad_ = 0, particleBuf_ = 0;
  GLuint skyVao_ = 0, skyQuad_ = 0;
};

}  // namespace platform
