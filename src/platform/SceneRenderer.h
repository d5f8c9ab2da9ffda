#pragma once
// The world as the main camera sees it: every active Shape with its object's world transform
// (posed by an Animator above it), lit by one sun and a soft sky, and the particle bursts
// playing. Shapes of a kind draw in one instanced call.
#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Shape.h"
#include "platform/GlApi.h"
#include "platform/ShaderProgram.h"

namespace engine {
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
};

// Walks the scene: active objects only, shapes posed by their nearest animators.
void CollectScene(engine::World& world, SceneDraw& out);

class SceneRenderer {
 public:
  static constexpr glm::vec3 kHaze{0.80f, 0.88f, 0.93f};  // the horizon's light, where the sky meets the ground
  static constexpr float kMeadowReach = 45.0f;  // how far the view may reach over the ground before the haze shows
  explicit SceneRenderer(bool es);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Draws into the current viewport; false when the scene has no camera.
  bool Draw(engine::World& world, const SceneDraw& scene);
  // The colour to clear the view to: the lit meadow when it fills the background (then Draw leaves it
  // out), alpha 0 when the backdrop should stay the renderer's own.
  glm::vec4 Background(engine::World& world, const SceneDraw& scene);
  static bool HorizonInView(const engine::Camera& cam);

 private:
  void DrawBatch(int kind, const std::vector<ShapeInstance>& items);

  ShaderProgram shapes_, hazy_, blobs_, particles_, sky_;
  std::array<GLuint, SceneDraw::kKinds> vao_{}, mesh_{}, index_{};
  std::vector<ShapeInstance> sorted_;
  std::array<GLsizei, SceneDraw::kKinds> count_{};
  GLuint instances_ = 0;
  GLuint particleVao_ = 0, particleQuad_ = 0, particleBuf_ = 0;
  GLuint skyVao_ = 0, skyQuad_ = 0;
};

}  // namespace platform
