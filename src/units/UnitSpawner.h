#pragma once
// Puts the units on the board: a cell's stored knight, egg or crystal, the gate monster, the bought
// knight that walks in from the spawn point, and the screen indicators that go with them. It keeps
// nothing of its own: the templates and containers are the board's (GridHelper's editor-set fields).
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/World.h"

class GridHelper;
class Hero;
namespace engine {
class GameObject;
class Transform;
class World;
}  // namespace engine

class UnitSpawner {
 public:
  explicit UnitSpawner(GridHelper& grid) : grid_(grid) {}

  // False when the unit's template could not be built (logged; the cell gets no unit).
  bool PlaceItems(int32_t iIndex, bool WithCoin);
  void PlaceDragon(int32_t iIndex);
  // A knight bought onto the first free cell, when the wallet and the knight limit allow.
  void PlaceObjectInAvilableCell();
  static int KnightCount(const engine::World& world);  // knights in the scene, walking ones included
  // An indicator from `prefab` under `container`, at the screen point of `worldPoint`.
  engine::GameObject* MakeIndicator(const engine::PrefabRef& prefab, glm::vec3 worldPoint,
                                    engine::GameObject* container);

 private:
  // Instantiate, checked: a template whose build fails (or lacks the unit's component) is logged
  // and skipped instead of handing the caller nothing to work on.
  template <class Unit>
  Unit* Spawn(const engine::PrefabRef& prefab, glm::vec3 pos, engine::Transform* parent, const char* what,
              int32_t iIndex, bool inChildren = false);
  void ArriveBoughtKnight(Hero* knight);

  GridHelper& grid_;
};
