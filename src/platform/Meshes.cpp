/*
 * Builds the triangle list of each primitive from formulas and can turn such a list into an
 * indexed one. BuildMesh picks a builder by kind; the round solids sweep a profile through Lathe,
 * the faceted ones use Facet, and every triangle ends in Tri, which settles its winding from an
 * outward direction. A builder may therefore list a triangle's corners in either order, but the
 * direction it passes must lie on the outer side. ShareVertices is a separate step that callers
 * run on the finished list.
 */
#include "platform/Meshes.h"

#include <cmath>
#include <cstring>
#include <map>

namespace platform {

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kAround = 12;

// Adds a triangle, turned if needed so that it faces along `out`.
void Tri(std::vector<MeshVertex>& m, MeshVertex a, MeshVertex b, MeshVertex c, glm::vec3 out) {
  // The cross product shows which side the triangle faces; swapping two corners flips it, and each
  // corner keeps its own normal.
  if (glm::dot(glm::cross(b.position - a.position, c.position - a.position), out) < 0) std::swap(b, c);
  m.push_back(a);
  m.push_back(b);
  m.push_back(c);
}

// Cut along the a-c diagonal, so the corners must follow the outline in turn, in either direction;
// a crossed order would make the halves overlap.
void Quad(std::vector<MeshVertex>& m, MeshVertex a, MeshVertex b, MeshVertex c, MeshVertex d, glm::vec3 out) {
  Tri(m, a, b, c, out);
  Tri(m, a, c, d, out);
}

std::vector<MeshVertex> Box() {
  std::vector<MeshVertex> m;
  for (int axis = 0; axis < 3; ++axis)
    for (float s : {-1.0f, 1.0f}) {
      glm::vec3 n(0);
      n[axis] = s;
      // Half edges along the other two axes: for axis 1 (y), u runs along z and v along x. Faces
      // don't share normals, so the edges stay hard.
      glm::vec3 u(0), v(0);
      u[(axis + 1) % 3] = 0.5f;
      v[(axis + 2) % 3] = 0.5f;
      glm::vec3 c = n * 0.5f;
      Quad(m, {c - u - v, n}, {c + u - v, n}, {c + u + v, n}, {c - u + v, n}, n);
    }
  return m;
}

glm::vec3 Ring(float angle, float radius, float y) { return {radius * std::cos(angle), y, radius * std::sin(angle)}; }

// A surface of revolution through rings of (radius, y) with smooth normals from the profile, in
// `around` steps round the axis.
std::vector<MeshVertex> Lathe(const std::vector<glm::vec2>& profile, const std::vector<glm::vec2>& normals,
                              int around = kAround) {
  // Both lists are read with the same index, so they must be equally long. A profile of fewer than
  // two rings gives an empty mesh.
  std::vector<MeshVertex> m;
  for (size_t r = 0; r + 1 < profile.size(); ++r)
    for (int i = 0; i < around; ++i) {
      const float a0 = 2 * kPi * i / around, a1 = 2 * kPi * (i + 1) / around;
      auto vert = [&](size_t k, float a) {
        MeshVertex v{Ring(a, profile[k].x, profile[k].y), glm::normalize(Ring(a, normals[k].x, normals[k].y))};
        return v;
      };
      MeshVertex p0 = vert(r, a0), p1 = vert(r, a1), q0 = vert(r + 1, a0), q1 = vert(r + 1, a1);
      const glm::vec3 out = glm::normalize(p0.normal + p1.normal + q0.normal + q1.normal);
      // At a pole the ring shrinks to a point and one triangle of the patch has no area, so it is
      // left out. The tolerance is there because the cosine of a rounded 90 degrees is not exactly
      // zero.
      if (profile[r].x > 1e-5f) Tri(m, p0, p1, q1, out);
      if (profile[r + 1].x > 1e-5f) Tri(m, p0, q1, q0, out);
    }
  return m;
}

// `facing` is 1 or -1 and sets both normal and winding. The rim corners are separate from the
// side's, which keeps the edge sharp.
void Cap(std::vector<MeshVertex>& m, float y, float radius, float facing) {
  const glm::vec3 n{0, facing, 0};
  for (int i = 0; i < kAround; ++i) {
    const float a0 = 2 * kPi * i / kAround, a1 = 2 * kPi * (i + 1) / kAround;
    Tri(m, {{0, y, 0}, n}, {Ring(a0, radius, y), n}, {Ring(a1, radius, y), n}, n);
  }
}

// Lower and upper half-ellipsoids, 0.5 across and capHeight tall, `middle` apart (a capsule's band),
// `half` rings from the pole to the widest ring and `around` steps round.
std::vector<MeshVertex> Sphere(float capHeight, float middle, int half = 3, int around = kAround) {
  std::vector<glm::vec2> profile, normals;
  auto ring = [&](int k, float shift) {
    // From -90 degrees at k = 0, through 0 at k = half, to 90 at k = 2 * half; half = 3 gives
    // steps of 30 degrees.
    const float t = -kPi / 2 + kPi * k / (2 * half);
    const float c = std::cos(t), s = std::sin(t);
    profile.push_back({0.5f * c, s * capHeight + shift});
    // An ellipse's normal is each coordinate over its squared half-axis, here c / 0.5 and s /
    // capHeight; Lathe brings it to unit length.
    normals.push_back({c / 0.5f, s / capHeight});
  };
  for (int k = 0; k <= half; ++k) ring(k, -middle / 2);
  // With a band the widest ring is added a second time, higher up, and the two copies form the
  // straight wall. Without one it would only repeat the ring below, so it is skipped.
  for (int k = middle > 0 ? half : half + 1; k <= 2 * half; ++k) ring(k, middle / 2);
  return Lathe(profile, normals, around);
}

std::vector<MeshVertex> Cylinder() {
  std::vector<MeshVertex> m = Lathe({{0.5f, -0.5f}, {0.5f, 0.5f}}, {{1, 0}, {1, 0}});
  Cap(m, 0.5f, 0.5f, 1);
  Cap(m, -0.5f, 0.5f, -1);
  return m;
}

std::vector<MeshVertex> Cone() {
  // slope normal of a cone 1 tall with base radius 0.5: (1, 0.5) normalised
  std::vector<MeshVertex> m = Lathe({{0.5f, -0.5f}, {0.0f, 0.5f}}, {{1, 0.5f}, {1, 0.5f}});
  // Only the base is closed: the tip has radius 0, where Lathe leaves one triangle per step.
  Cap(m, -0.5f, 0.5f, -1);
  return m;
}

std::vector<MeshVertex> FlatQuad() {
  std::vector<MeshVertex> m;
  const glm::vec3 n{0, 0, -1};
  Quad(m, {{-0.5f, -0.5f, 0}, n}, {{0.5f, -0.5f, 0}, n}, {{0.5f, 0.5f, 0}, n}, {{-0.5f, 0.5f, 0}, n}, n);
  return m;
}

// Flat-shaded triangle: its own normal, so facets catch the light one by one.
void Facet(std::vector<MeshVertex>& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 out) {
  // The corners must span some area, or normalising a zero vector gives no usable normal.
  glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
  if (glm::dot(n, out) < 0) n = -n;
  Tri(m, {a, n}, {b, n}, {c, n}, n);
}

std::vector<MeshVertex> Gem() {
  // table, crown ring, girdle, pavilion point: six sides
  std::vector<MeshVertex> m;
  constexpr int kSides = 6;
  const float tableY = 0.5f, crownY = 0.28f, tip = -0.5f;
  for (int i = 0; i < kSides; ++i) {
    const float a0 = 2 * kPi * i / kSides, a1 = 2 * kPi * (i + 1) / kSides, am = (a0 + a1) * 0.5f;
    const glm::vec3 t0 = Ring(a0, 0.24f, tableY), t1 = Ring(a1, 0.24f, tableY);
    const glm::vec3 g0 = Ring(a0, 0.5f, crownY), g1 = Ring(a1, 0.5f, crownY);
    // Points out through the middle of this side. The facets below tilt it up for the crown and
    // down for the pavilion; only its side of the facet matters, not its exact angle.
    const glm::vec3 out = Ring(am, 1.0f, 0.0f);
    Facet(m, {0, tableY, 0}, t0, t1, {0, 1, 0});
    Facet(m, t0, g0, g1, out + glm::vec3(0, 0.8f, 0));
    Facet(m, t0, g1, t1, out + glm::vec3(0, 0.8f, 0));
    Facet(m, g0, {0, tip, 0}, g1, out - glm::vec3(0, 0.5f, 0));
  }
  return m;
}

std::vector<MeshVertex> Wedge() {
  std::vector<MeshVertex> m;
  const glm::vec3 l0{-0.5f, -0.5f, -0.5f}, l1{-0.5f, -0.5f, 0.5f}, lt{-0.5f, 0.5f, 0};
  const glm::vec3 r0{0.5f, -0.5f, -0.5f}, r1{0.5f, -0.5f, 0.5f}, rt{0.5f, 0.5f, 0};
  Facet(m, l0, l1, lt, {-1, 0, 0});
  Facet(m, r0, rt, r1, {1, 0, 0});
  Facet(m, l0, lt, rt, {0, 0.5f, -1});
  Facet(m, l0, rt, r0, {0, 0.5f, -1});
  Facet(m, l1, r1, rt, {0, 0.5f, 1});
  Facet(m, l1, rt, lt, {0, 0.5f, 1});
  Facet(m, l0, r0, r1, {0, -1, 0});
  Facet(m, l0, r1, l1, {0, -1, 0});
  return m;
}

std::vector<MeshVertex> Torus() {
  std::vector<MeshVertex> m;
  constexpr int kMinor = 6;
  const float major = 0.4f, minor = 0.1f;
  auto at = [&](float a, float b) {
    const glm::vec3 centre = Ring(a, major, 0);
    // b turns round the tube: cos(b) is the part away from the axis, negative on the inner side,
    // and sin(b) the part upward. The outer reach is 0.4 + 0.1 = 0.5.
    const glm::vec3 n = glm::normalize(Ring(a, std::cos(b), 0) + glm::vec3(0, std::sin(b), 0));
    return MeshVertex{centre + n * minor, n};
  };
  for (int i = 0; i < kAround; ++i)
    for (int j = 0; j < kMinor; ++j) {
      const float a0 = 2 * kPi * i / kAround, a1 = 2 * kPi * (i + 1) / kAround;
      const float b0 = 2 * kPi * j / kMinor, b1 = 2 * kPi * (j + 1) / kMinor;
      MeshVertex p = at(a0, b0), q = at(a1, b0), r = at(a1, b1), s = at(a0, b1);
      const glm::vec3 out = glm::normalize(p.normal + q.normal + r.normal + s.normal);
      Quad(m, p, q, r, s, out);
    }
  return m;
}

std::vector<MeshVertex> Blob() {
  // A flat fan facing up; the shader fades it from the middle out.
  std::vector<MeshVertex> m;
  // The radius of 0.5 below matters to the shape shader, whose fade is 1 - 2 * distance: 1 in the
  // middle, 0 at the rim.
  const glm::vec3 up{0, 1, 0};
  for (int i = 0; i < kAround; ++i) {
    const float a0 = 2 * kPi * i / kAround, a1 = 2 * kPi * (i + 1) / kAround;
    Tri(m, {{0, 0, 0}, up}, {Ring(a0, 0.5f, 0), up}, {Ring(a1, 0.5f, 0), up}, up);
  }
  return m;
}

}  // namespace

// BuildMesh returns the coarse sphere for whatever kind passes here, so another kind needs its own
// far build there first.
bool HasFarMesh(engine::ShapeKind kind) { return kind == engine::ShapeKind::Sphere; }

std::vector<MeshVertex> BuildMesh(engine::ShapeKind kind, MeshDetail detail) {
  // Every 45 degrees instead of every 30: 48 triangles instead of 120, whose facets sink up to 14% of
  // the radius below the round surface instead of 6.5%.
  if (detail == MeshDetail::Far && HasFarMesh(kind)) return Sphere(0.5f, 0, 2, 8);
  switch (kind) {
    case engine::ShapeKind::Box: return Box();
    case engine::ShapeKind::Sphere: return Sphere(0.5f, 0);
    case engine::ShapeKind::Cylinder: return Cylinder();
    case engine::ShapeKind::Cone: return Cone();
    // Two caps of 0.25 and a band of 0.5 make the full height of 1.
    case engine::ShapeKind::Capsule: return Sphere(0.25f, 0.5f);
    case engine::ShapeKind::Quad: return FlatQuad();
    case engine::ShapeKind::Gem: return Gem();
    case engine::ShapeKind::Wedge: return Wedge();
    case engine::ShapeKind::Torus: return Torus();
    case engine::ShapeKind::Blob: return Blob();
  }
  return Box();
}

}  // namespace platform

namespace platform {

IndexedMesh ShareVertices(const std::vector<MeshVertex>& triangles) {
  IndexedMesh out;
  // Compares raw bytes, which is enough of an order for the map. Only corners with identical
  // position and normal merge, so hard edges survive.
  auto less = [](const MeshVertex& a, const MeshVertex& b) { return std::memcmp(&a, &b, sizeof(MeshVertex)) < 0; };
  std::map<MeshVertex, uint16_t, decltype(less)> seen(less);
  for (const MeshVertex& v : triangles) {
    // The index offered is the place the vertex would take; for a known vertex emplace keeps the
    // earlier one. Indices have 16 bits, so a mesh may hold at most 65536 different vertices.
    auto [it, added] = seen.emplace(v, static_cast<uint16_t>(out.vertices.size()));
    if (added) out.vertices.push_back(v);
    out.indices.push_back(it->second);
  }
  return out;
}

}  // namespace platform
