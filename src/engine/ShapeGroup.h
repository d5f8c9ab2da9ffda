#pragma once
// Several primitives drawn with one object's world transform: the parts of a model that never move
// on their own (a knight's legs and helmet, an egg's spots) cost one object instead of one each.
// Each part sits where a child object with that local position and rotation would, scaled by its
// `size`, and draws exactly as that child's Shape did, in the order the parts were added. A part may
// hang from an earlier one (`parent`), as a grandchild hangs from its child: a sword's blade from
// the sword's grip, turned with it. A part with no colour (alpha 0) draws nothing: a pivot. Data only.
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Component.h"
#include "engine/Shape.h"

namespace engine {

struct ShapePart {
  ShapeKind kind = ShapeKind::Box;
  glm::vec3 position{0};           // local to the group's object
  glm::quat rotation{1, 0, 0, 0};  // local to the group's object
  glm::vec3 size{1};
  glm::vec4 color{1};
  const char* name = "";  // a fixed label, for finding a part again (tests, tools)
  int parent = -1;        // index of the earlier part it hangs from; -1: the group's object

  // Turns the part as Transform::setLocalRotation would turn a child (normalised).
  ShapePart& turned(glm::quat q) {
    rotation = glm::normalize(q);
    return *this;
  }
  ShapePart& under(int index) {
    parent = index;
    return *this;
  }
  // The part's place relative to its parent, as a child's Transform::localMatrix would be.
  glm::mat4 localMatrix() const { return glm::translate(glm::mat4(1), position) * glm::mat4_cast(rotation); }
};

// A group's parts, read like a vector. Groups built alike (the same parts, bit for bit, in the same
// order) hold one copy between them once created: a board of thousands of knights, each with a
// model for every power, keeps each model once. Changing a shared list gives the group its own
// copy first, so nothing else changes with it.
class ShapeParts {
 public:
  size_t size() const { return list_ ? list_->size() : 0; }
  bool empty() const { return size() == 0; }
  const ShapePart& operator[](size_t i) const { return (*list_)[i]; }
  const ShapePart* begin() const { return list_ ? list_->data() : nullptr; }
  const ShapePart* end() const { return begin() + size(); }
  ShapePart& operator[](size_t i) { return Own()[i]; }
  ShapePart* begin() { return Own().data(); }
  ShapePart* end() { return Own().data() + size(); }
  ShapePart& emplace_back() { return Own().emplace_back(); }
  // Takes the copy of an equal list already held by another group, or offers this one to others.
  void Share();
  bool sharedWith(const ShapeParts& o) const { return list_ && list_ == o.list_; }

 private:
  std::vector<ShapePart>& Own();
  std::shared_ptr<std::vector<ShapePart>> list_;
};

class ShapeGroup : public Component {
 public:
  ShapeParts parts;

  // The whole model is built by now (a template's tree is complete before its OnCreate).
  void OnCreate() override { parts.Share(); }

  ShapePart& Add(const char* name, ShapeKind kind, glm::vec3 position, glm::vec3 size, glm::vec4 color) {
    ShapePart& p = parts.emplace_back();
    p.name = name;
    p.kind = kind;
    p.position = position;
    p.size = size;
    p.color = color;
    return p;
  }
  // A part that only carries others (its index, for their `under`).
  int AddPivot(const char* name, glm::vec3 position, glm::quat rotation, int parent = -1) {
    Add(name, ShapeKind::Box, position, glm::vec3(1), glm::vec4(0)).turned(rotation).under(parent);
    return static_cast<int>(parts.size()) - 1;
  }
  // The part's world matrices for the group's object at `world`, composed down the chain exactly as
  // child transforms compose theirs (parent's world matrix times the part's own).
  void WorldMatrices(const glm::mat4& world, std::vector<glm::mat4>& out) const {
    out.resize(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
      const int up = parts[i].parent;
      out[i] = (up >= 0 && static_cast<size_t>(up) < i ? out[up] : world) * parts[i].localMatrix();
    }
  }
  // The first part with that name, or nullptr.
  const ShapePart* Find(std::string_view name) const {
    for (const ShapePart& p : parts)
      if (name == p.name) return &p;
    return nullptr;
  }
};

}  // namespace engine
