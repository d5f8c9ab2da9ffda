#pragma once
// The units' side of the board's BoardUnits: the spawner for placing, the knights and eggs for the
// rest. The scene provides one to its world when it adds the units (app/GameScene's AddUnits).
#include "board/BoardUnits.h"

class UnitsOnBoard final : public BoardUnits {
 public:
  bool PlaceItems(GridHelper& grid, int32_t index, bool withCoin) override;
  void PlaceDragon(GridHelper& grid, int32_t index) override;
  void PlaceObjectInAvilableCell(GridHelper& grid) override;
  int KnightCount(const engine::World& world) const override;
  int32_t PowerOf(const Hero& knight) const override;
  void PutBackIfHeld(Hero& knight) override;
  void DragHeld(Hero& knight, glm::vec3 point) override;
  void DropHeld(Hero& knight) override;
  void ForEachKnight(const engine::World& world, const std::function<void(Cell*, int32_t)>& visit) override;
  void OfflineDamageToEgg(GridHelper& grid, Cell* cell, float damage) override;
};
