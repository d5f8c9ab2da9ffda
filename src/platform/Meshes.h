#pragma once
// The unit primitives a Shape is drawn with: each fits the cube -0.5..0.5 and is scaled by the
// shape's size. Triangles wind so that cross(b - a, c - a) points out of the surface.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Shape.h"

namespace platform {

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
};

// The sphere also comes coarser, for balls so small on screen that its facets stray less than half a
// pixel from the round outline (the software rasteriser pays for every triangle it sets up).
enum class MeshDetail { Full, Far };
bool HasFarMesh(engine::ShapeKind kind);
// The far build of a kind without one is its full build.
std::vector<MeshVertex> BuildMesh(engine::ShapeKind kind, MeshDetail detail = MeshDetail::Full);

// The same triangles over shared vertices, so each corner is shaded once per instance.
struct IndexedMesh {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;
};
IndexedMesh ShareVertices(const std::vector<MeshVertex>& triangles);

}  // namespace platform
