#include "platform/Meshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/SceneRenderer.h"

namespace {

using engine::ShapeKind;

// Signed volume by the divergence theorem: positive only when every face winds outward.
float SignedVolume(const std::vector<platform::MeshVertex>& m) {
  double v = 0;
  for (size_t i = 0; i + 2 < m.size(); i += 3)
    v += glm::dot(m[i].position, glm::cross(m[i + 1].position, m[i + 2].position));
  return static_cast<float>(v / 6.0);
}

TEST(Meshes, SolidsFitTheUnitCubeAndWindOutward) {
  const float pi = 3.14159265f;
  struct Case {
    ShapeKind kind;
    float volume;     // of the ideal solid
    float tolerance;  // the low-poly facets cut a little off round solids (kept coarse for software GL)
    platform::MeshDetail detail = platform::MeshDetail::Full;
  } cases[] = {
      {ShapeKind::Box, 1.0f, 1e-4f},
      {ShapeKind::Sphere, pi / 6, 0.07f},
      {ShapeKind::Sphere, pi / 6, 0.17f, platform::MeshDetail::Far},
      {ShapeKind::Cylinder, pi / 4, 0.04f},
      {ShapeKind::Wedge, 0.5f, 1e-4f},
      {ShapeKind::Torus, 2 * pi * pi * 0.4f * 0.1f * 0.1f, 0.02f},
      {ShapeKind::Cone, pi / 12, 0.02f},
      {ShapeKind::Capsule, pi / 4 * 0.5f + pi / 6 * 0.5f, 0.05f},  // a band 0.5 tall and two half-height caps
  };
  for (const Case& c : cases) {
    const auto mesh = platform::BuildMesh(c.kind, c.detail);
    ASSERT_FALSE(mesh.empty());
    ASSERT_EQ(mesh.size() % 3, 0u);
    for (const auto& v : mesh) {
      EXPECT_LE(std::abs(v.position.x), 0.5f + 1e-5f);
      EXPECT_LE(std::abs(v.position.y), 0.5f + 1e-5f);
      EXPECT_LE(std::abs(v.position.z), 0.5f + 1e-5f);
      EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
    }
    EXPECT_NEAR(SignedVolume(mesh), c.volume, c.tolerance) << static_cast<int>(c.kind);
    // Each face also agrees with its vertex normals (lighting and winding tell the same side).
    for (size_t i = 0; i < mesh.size(); i += 3) {
      const glm::vec3 face = glm::cross(mesh[i + 1].position - mesh[i].position, mesh[i + 2].position - mesh[i].position);
      const glm::vec3 normals = mesh[i].normal + mesh[i + 1].normal + mesh[i + 2].normal;
      EXPECT_GT(glm::dot(face, normals), 0) << static_cast<int>(c.kind) << " face " << i / 3;
    }
  }
}

// How far below the ball of radius 0.5 the mesh's facets sink at most, as a share of the radius.
float Sink(const std::vector<platform::MeshVertex>& m) {
  float nearest = 0.5f;
  for (size_t i = 0; i + 2 < m.size(); i += 3) {
    const glm::vec3 n = glm::cross(m[i + 1].position - m[i].position, m[i + 2].position - m[i].position);
    if (glm::length(n) < 1e-9f) continue;
    nearest = std::min(nearest, std::abs(glm::dot(glm::normalize(n), m[i].position)));
  }
  return 1.0f - nearest / 0.5f;
}

TEST(Meshes, TheFarSphereIsTheSameBallInFewerFacetsWithinHalfAPixelWhereItIsDrawn) {
  const auto full = platform::BuildMesh(ShapeKind::Sphere);
  const auto far = platform::BuildMesh(ShapeKind::Sphere, platform::MeshDetail::Far);
  EXPECT_LT(far.size() * 2, full.size());
  for (const auto& v : far) EXPECT_NEAR(glm::length(v.position), 0.5f, 1e-5f);  // its corners on the ball
  EXPECT_LE(Sink(far) * platform::SceneRenderer::kFarMeshPixels, 0.5f);
  EXPECT_GT(Sink(far), Sink(full));
  // the others have no far build of their own
  EXPECT_EQ(platform::BuildMesh(ShapeKind::Capsule, platform::MeshDetail::Far).size(),
            platform::BuildMesh(ShapeKind::Capsule).size());
}

TEST(Meshes, TheQuadIsAFlatUnitSquareInTheXyPlane) {
  const auto mesh = platform::BuildMesh(ShapeKind::Quad);
  ASSERT_EQ(mesh.size(), 6u);
  float area = 0;
  for (size_t i = 0; i < mesh.size(); i += 3) {
    for (int k = 0; k < 3; ++k) EXPECT_EQ(mesh[i + k].position.z, 0.0f);
    area += glm::length(glm::cross(mesh[i + 1].position - mesh[i].position, mesh[i + 2].position - mesh[i].position)) / 2;
  }
  EXPECT_NEAR(area, 1.0f, 1e-5f);
}

}  // namespace

namespace {

TEST(Meshes, SharedVerticesKeepEveryTriangle) {
  for (int k = 0; k <= static_cast<int>(engine::ShapeKind::Blob); ++k) {
    const auto triangles = platform::BuildMesh(static_cast<engine::ShapeKind>(k));
    const platform::IndexedMesh shared = platform::ShareVertices(triangles);
    ASSERT_EQ(shared.indices.size(), triangles.size());
    EXPECT_LE(shared.vertices.size(), triangles.size());
    for (size_t i = 0; i < triangles.size(); ++i) {
      const platform::MeshVertex& v = shared.vertices[shared.indices[i]];
      EXPECT_EQ(v.position, triangles[i].position);
      EXPECT_EQ(v.normal, triangles[i].normal);
    }
  }
  // a round solid shares most corners: that is the point
  EXPECT_LT(platform::ShareVertices(platform::BuildMesh(engine::ShapeKind::Sphere)).vertices.size() * 4,
            platform::BuildMesh(engine::ShapeKind::Sphere).size());
}

}  // namespace
