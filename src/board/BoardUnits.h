#pragma once
// What the board asks of the units standing on it: putting a cell's unit, the gate monster and a
// bought knight there, counting and reading knights, and the time away's work on an egg. The units
// side implements it (units/UnitsOnBoard) and the scene provides it to the world
// (world().registry().Provided<BoardUnits>()), so the board never names a unit.
#include <cstdint>
#include <functional>

#include <glm/vec3.hpp>

class Cell;
class GridHelper;
class Hero;
namespace engine {
class World;
}

class BoardUnits {
 public:
  virtual ~BoardUnits() = default;

  // False when the unit's template could not be built (logged; the cell gets no unit).
  virtual bool PlaceItems(GridHelper& grid, int32_t index, bool withCoin) = 0;
  virtual void PlaceDragon(GridHelper& grid, int32_t index) = 0;
  // A knight bought onto the first free cell, when the wallet and the knight limit allow.
  virtual void PlaceObjectInAvilableCell(GridHelper& grid) = 0;
  virtual int KnightCount(const engine::World& world) const = 0;  // walking ones included
  virtual int32_t PowerOf(const Hero& knight) const = 0;
  virtual void PutBackIfHeld(Hero& knight) = 0;
  virtual void DragHeld(Hero& knight, glm::vec3 point) = 0;  // the held knight follows the pointer ray
  virtual void DropHeld(Hero& knight) = 0;                   // the pointer let go: it can be hit again
  // Every knight of the scene in scene order, with its cell (read as the visit reaches it) and power.
  virtual void ForEachKnight(const engine::World& world, const std::function<void(Cell*, int32_t)>& visit) = 0;
  // The egg on `cell` (if any) takes `damage` of the time away's work; a beaten one pays and goes,
  // otherwise the cell's record is saved.
  virtual void OfflineDamageToEgg(GridHelper& grid, Cell* cell, float damage) = 0;
};
