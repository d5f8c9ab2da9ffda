/*
 * Passes the board's requests on to the units. Placing goes to a UnitSpawner made for that one
 * call, which costs little as it holds just a reference to the board, and a held knight's moves go
 * to the Hero itself. Damage to an egg is the one request decided here, through the live egg or
 * through its cell record.
 */
#include "units/UnitsOnBoard.h"

#include <algorithm>
#include <limits>

#include "board/Cell.h"
#include "board/GridHelper.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "units/Enemy.h"
#include "units/Hero.h"
#include "units/UnitSpawner.h"

bool UnitsOnBoard::PlaceItems(GridHelper& grid, int32_t index, bool withCoin) {
  return UnitSpawner(grid).PlaceItems(index, withCoin);
}

void UnitsOnBoard::PlaceDragon(GridHelper& grid, int32_t index) { UnitSpawner(grid).PlaceDragon(index); }

void UnitsOnBoard::PlaceObjectInAvilableCell(GridHelper& grid) { UnitSpawner(grid).PlaceObjectInAvilableCell(); }

int UnitsOnBoard::KnightCount(const engine::World& world) const { return UnitSpawner::KnightCount(world); }

int32_t UnitsOnBoard::PowerOf(const Hero& knight) const { return knight.HeroPower; }

void UnitsOnBoard::PutBackIfHeld(Hero& knight) { knight.PutBackIfHeld(); }

void UnitsOnBoard::DragHeld(Hero& knight, glm::vec3 point) {
  knight.transform().setPosition(point);
  // The indicator is a separate screen object, so it has to be moved after the knight, from the
  // new position.
  knight.FollowIndicator();
}

void UnitsOnBoard::DropHeld(Hero& knight) { knight.EnableCollider(); }

void UnitsOnBoard::ForEachKnight(const engine::World& world, const std::function<void(Cell*, int32_t)>& visit) {
  // A bought knight still walking is visited as well, with the cell it is heading for.
  for (Hero* knight : world.FindObjectsOfType<Hero>()) visit(knight->CurrentCell, knight->HeroPower);
}

void UnitsOnBoard::OfflineDamageToEgg(GridHelper& grid, Cell* cell, float damage) {
  CellDataFile& r = cell->CellFile;
  engine::Transform* occupant = grid.GetTransformFromCell(cell);
  Enemy* egg = occupant ? occupant->gameObject().GetComponent<Enemy>() : nullptr;
  if (egg && egg->started()) {
    // Already showing: let it take the damage the way it does in play.
    egg->ChangeVisuals();
    egg->SetHelth(damage);
  } else {
    // Its own start shows the monster with the stored damage.
    r.EnemyHelth = std::min(r.EnemyHelth + damage, std::numeric_limits<float>::max());
  }
  // EnemyHelth holds damage taken, not health left: with StartHelth 100, a stored 100 keeps the
  // egg and 100.5 pays it out. Without an egg object the damage is just saved.
  if (egg && r.EnemyHelth > egg->StartHelth) {
    egg->SetCoinFromHere();  // frees the cell, saves, drops the reward, removes the egg
  } else {
    cell->SaveCellData();
  }
}
