#include "platform/Meshes.h"

#include <cmath>
#include <cstring>
#include <map>

namespace platform {

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kAround = 14;

// Adds a triangle, turned if needed so that it faces along `out`.
void Tri(std::vector<MeshVertex>& m, MeshVertex a, MeshVertex b, MeshVertex c, glm::vec3 out) {
  if (glm::dot(glm::cross(b.position - a.position, c.position - a.position), out) < 0) std::swap(b, c);
  m.push_back(a);
  m.push_back(b);
  m.push_back(c);
}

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
      glm::vec3 u(0), v(0);
      u[(axis + 1) % 3] = 0.5f;
      v[(axis + 2) % 3] = 0.5f;
      glm::vec3 c = n * 0.5f;
      Quad(m, {c - u - v, n}, {c + u - v, n}, {c + u + v, n}, {c - u + v, n}, n);
    }
  return m;
}

glm::vec3 Ring(float angle, float radius, float y) { return {radius * std::cos(angle), y, radius * std::sin(angle)}; }

// A surface of revolution through rings of (radius, y) with smooth normals from the profile.
std::vector<MeshVertex> Lathe(const std::vector<glm::vec2>& profile, const std::vector<glm::vec2>& normals) {
  std::vector<MeshVertex> m;
  for (size_t r = 0; r + 1 < profile.size(); ++r)
    for (int i = 0; i < kAround; ++i) {
      const float a0 = 2 * kPi * i / kAround, a1 = 2 * kPi * (i + 1) / kAround;
      auto vert = [&](size_t k, float a) {
        MeshVertex v{Ring(a, profile[k].x, profile[k].y), glm::normalize(Ring(a, normals[k].x, normals[k].y))};
        return v;
      };
      MeshVertex p0 = vert(r, a0), p1 = vert(r, a1), q0 = vert(r + 1, a0), q1 = vert(r + 1, a1);
      const glm::vec3 out = glm::normalize(p0.normal + p1.normal + q0.normal + q1.normal);
      if (profile[r].x > 1e-5f) Tri(m, p0, p1, q1, out);
      if (profile[r + 1].x > 1e-5f) Tri(m, p0, q1, q0, out);
    }
  return m;
}

void Cap(std::vector<MeshVertex>& m, float y, float radius, float facing) {
  const glm::vec3 n{0, facing, 0};
  for (int i = 0; i < kAround; ++i) {
    const float a0 = 2 * kPi * i / kAround, a1 = 2 * kPi * (i + 1) / kAround;
    Tri(m, {{0, y, 0}, n}, {Ring(a0, radius, y), n}, {Ring(a1, radius, y), n}, n);
  }
}

std::vector<MeshVertex> Sphere(float capHeight, float middle) {
  // Lower and upper half-ellipsoids, 0.5 across and capHeight tall, `middle` apart (a capsule's band).
  std::vector<glm::vec2> profile, normals;
  const int half = 4;
  auto ring = [&](int k, float shift) {
    const float t = -kPi / 2 + kPi * k / (2 * half);
    const float c = std::cos(t), s = std::sin(t);
    profile.push_back({0.5f * c, s * capHeight + shift});
    normals.push_back({c / 0.5f, s / capHeight});
  };
  for (int k = 0; k <= half; ++k) ring(k, -middle / 2);
  for (int k = middle > 0 ? half : half + 1; k <= 2 * half; ++k) ring(k, middle / 2);
  return Lathe(profile, normals);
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
  Cap(m, -0.5f, 0.5f, -1);
  return m;
}

std::vector<MeshVertex> FlatQuad() {
  std::vector<MeshVertex> m;
  const glm::vec3 n{0, 0, -1};
  Quad(m, {{-0.5f, -0.5f, 0}, n}, {{0.5f, -0.5f, 0}, n}, {{0.5f, 0.5f, 0}, n}, {{-0.5f, 0.5f, 0}, n}, n);
  return m;
}

}  // namespace

std::vector<MeshVertex> BuildMesh(engine::ShapeKind kind) {
  switch (kind) {
    case engine::ShapeKind::Box: return Box();
    case engine::ShapeKind::Sphere: return Sphere(0.5f, 0);
    case engine::ShapeKind::Cylinder: return Cylinder();
    case engine::ShapeKind::Cone: return Cone();
    case engine::ShapeKind::Capsule: return Sphere(0.25f, 0.5f);
    case engine::ShapeKind::Quad: return FlatQuad();
  }
  return Box();
}

}  // namespace platform

namespace platform {

IndexedMesh ShareVertices(const std::vector<MeshVertex>& triangles) {
  IndexedMesh out;
  auto less = [](const MeshVertex& a, const MeshVertex& b) { return std::memcmp(&a, &b, sizeof(MeshVertex)) < 0; };
  std::map<MeshVertex, uint16_t, decltype(less)> seen(less);
  for (const MeshVertex& v : triangles) {
    auto [it, added] = seen.emplace(v, static_cast<uint16_t>(out.vertices.size()));
    if (added) out.vertices.push_back(v);
    out.indices.push_back(it->second);
  }
  return out;
}

}  // namespace platform
