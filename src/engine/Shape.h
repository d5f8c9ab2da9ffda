#pragma once
// What the renderer draws for a world object: a primitive with the object's world transform,
// scaled by `size`. Data only.
#include <glm/glm.hpp>

#include "engine/Component.h"

namespace engine {

// Gem: a faceted stone; Wedge: a gable roof's prism (ridge along x on top); Torus: a ring around y;
// Blob: a soft round contact shadow lying flat (drawn blended, darkest at its middle).
enum class ShapeKind { Box, Sphere, Cylinder, Cone, Capsule, Quad, Gem, Wedge, Torus, Blob };

class Shape : public Component {
 public:
  Shape() = default;
  Shape(ShapeKind k, glm::vec3 s, glm::vec4 c) : kind(k), size(s), color(c) {}
  ShapeKind kind = ShapeKind::Box;
  glm::vec3 size{1};
  glm::vec4 color{1};
  // The meadow under everything: a flat, upward-facing box that fills the view's background. The
  // renderer may paint it as the background colour instead of drawing it, when no horizon shows.
  bool ground = false;
};

}  // namespace engine
