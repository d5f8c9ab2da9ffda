/*
 * Turns cell records into units on the board and handles the buying of knights. PlaceItems
 * switches on the record's item, builds the unit under the cell's node, links the two and adds an
 * indicator; for a gate cell it just marks the cell occupied, and PlaceDragon builds the monster.
 * A purchase reserves a cell in its record first, then has PlaceItems send a knight walking there,
 * and ArriveBoughtKnight completes the knight when the walk ends.
 */
#include "units/UnitSpawner.h"

#include <string>

#include "board/Cell.h"
#include "board/GameManager.h"
#include "board/GridHelper.h"
#include "board/Wallet.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Tween.h"
#include "units/Crystal.h"
#include "units/Enemy.h"
#include "units/Hero.h"
#include "units/Monster.h"

namespace {
constexpr float kWalkSpeed = 3.0f;  // bought knights walk in at 3 units per second
constexpr int32_t kGateDefendPower = 5;
}  // namespace

engine::GameObject* UnitSpawner::MakeIndicator(const engine::PrefabRef& prefab, glm::vec3 worldPoint,
                                              engine::GameObject* container) {
  if (!prefab) return nullptr;
  engine::Camera* cam = grid_.world().mainCamera();
  // Indicators live in screen space, so the world point is projected once, at creation. Without a
  // main camera the indicator starts at the screen origin.
  glm::vec3 screen = cam ? cam->WorldToScreenPoint(worldPoint) : glm::vec3(0.0f);
  return grid_.world().Instantiate(prefab, screen, glm::quat(1, 0, 0, 0),
                             container ? &container->transform() : nullptr);
}

template <class Unit>
Unit* UnitSpawner::Spawn(const engine::PrefabRef& prefab, glm::vec3 pos, engine::Transform* parent, const char* what,
                        int32_t iIndex, bool inChildren) {
  engine::GameObject* go = grid_.world().Instantiate(prefab, pos, glm::quat(1, 0, 0, 0), parent);
  Unit* unit = !go ? nullptr : inChildren ? go->GetComponentInChildren<Unit>(true) : go->GetComponent<Unit>();
  if (!unit) {
    grid_.world().log().Warning(std::string("GridHelper: the ") + what + " for cell " + std::to_string(iIndex) +
                          " could not be built; skipped");
  }
  return unit;
}

bool UnitSpawner::PlaceItems(int32_t iIndex, bool WithCoin) {
  Cell* c = grid_.m_Cells[iIndex];
  CellDataFile& r = c->CellFile;
  engine::Transform* node = &c->transform();
  const glm::quat noRotation(1, 0, 0, 0);
  switch (r.GridItem) {
    case CELL_ITEM::PLAYER: {
      // A missing knight template returns false before anything is changed, which lets the
      // purchase take its reservation back.
      if (!grid_.PlayerPrefab) return false;
      if (!WithCoin) {
        Hero* knight = Spawn<Hero>(grid_.PlayerPrefab, c->Position, node, "knight", iIndex);
        if (!knight) return false;
        knight->CurrentCell = c;
        // The cell is set first, then the indicator, then StartOnCell. A bought knight goes
        // through the same order, with the last two steps put off until it arrives.
        knight->UpdatePlayerHealth(MakeIndicator(grid_.PlayerHelthIndicator, c->Position, grid_.PlayerIndicators), false);
        knight->StartOnCell();
        return true;
      }
      glm::vec3 from = grid_.PlayerSpwner ? grid_.PlayerSpwner->transform().position() : c->Position;
      Hero* knight = Spawn<Hero>(grid_.PlayerPrefab, from, node, "bought knight", iIndex);
      if (!knight) return false;
      engine::GameObject* go = &knight->gameObject();
      knight->CurrentCell = c;
      // While it walks, the knight has its cell but no indicator, and StartOnCell has not run.
      knight->SetHeroState(HERO_STATE::RUN);
      glm::vec3 at = go->transform().position();
      engine::Ref<Hero> ref(knight);
      // Duration is distance over speed, so 6 units take 2 seconds. The spawner may be a temporary
      // that is gone by then, so the callback captures the board's address and makes a new one;
      // ref is empty if the knight was removed on the way.
      engine::tween::Move(go->transform(), c->Position, glm::distance(c->Position, at) / kWalkSpeed)
          .OnComplete([grid = &grid_, ref] {
            if (ref) UnitSpawner(*grid).ArriveBoughtKnight(ref.get());
          });
      glm::vec3 flat(c->Position.x - at.x, 0.0f, c->Position.z - at.z);
      // The height difference is left out so the knight does not tilt. A knight that starts right
      // above or on its cell has no direction to look in, and gets the neutral rotation instead.
      go->transform().setRotation(glm::length(flat) > 0.0f ? engine::LookRotation(flat) : noRotation);
      return true;
    }
    case CELL_ITEM::ENEMY: {
      grid_.EnemyCounter += 1;
      if (grid_.EnemyPrefab) {
        if (Enemy* egg = Spawn<Enemy>(grid_.EnemyPrefab, c->Position, node, "egg", iIndex)) {
          egg->CurrentCell = c;
          glm::vec3 anchor = egg->PowerIndcatorPos ? egg->PowerIndcatorPos->position() : c->Position;
          egg->SetCurrentIndicator(MakeIndicator(grid_.CircleIndicator, anchor, grid_.EnemyIndicators), 0);
          // The reward grows with the counter, which was raised above: at 4 this egg pays 100
          // coins. The counter goes up even when no egg could be built.
          egg->AfterDieCoins = grid_.EnemyCounter * 25;
        }
      }
      // Reached with or without a built egg: the cell is occupied and saved either way, and the
      // result is true. Of the items here, just the knight can return false.
      r.GridType = CELL_GRID_TYPE::OCCUPIED;
      c->ContentChanged();  // the unit too
      c->SaveCellData();
      return true;
    }
    case CELL_ITEM::CRYSTEL: {
      if (grid_.CrystelPrefab) {
        if (Crystal* crystal = Spawn<Crystal>(grid_.CrystelPrefab, c->Position, node, "crystal", iIndex)) {
          crystal->CurrentCell = c;
          glm::vec3 anchor = crystal->PowerIndcatorPos ? crystal->PowerIndcatorPos->position() : c->Position;
          crystal->SetCurrentIndicator(MakeIndicator(grid_.CircleIndicator, anchor, grid_.EnemyIndicators), 0);
        }
      }
      r.GridType = CELL_GRID_TYPE::OCCUPIED;
      c->ContentChanged();  // the unit too
      c->SaveCellData();
      return true;
    }
    case CELL_ITEM::TRAIN:
    case CELL_ITEM::GATE:
      r.GridType = CELL_GRID_TYPE::OCCUPIED;
      c->ContentChanged();
      c->SaveCellData();
      return true;
    case CELL_ITEM::NONE:
      return true;
  }
  return true;
}

void UnitSpawner::ArriveBoughtKnight(Hero* knight) {
  glm::vec3 at = knight->transform().position();
  Cell* free = grid_.FindNearestCell(at, true);
  // The reserved cell is normally the free one found; failing any, the indicator goes over the knight's own cell.
  glm::vec3 anchor = free ? free->Position : (knight->CurrentCell ? knight->CurrentCell->Position : at);
  knight->UpdatePlayerHealth(MakeIndicator(grid_.PlayerHelthIndicator, anchor, grid_.PlayerIndicators), true);
  knight->StartOnCell();
  grid_.world().audio().Play(engine::Sound::Arrive);
}

void UnitSpawner::PlaceDragon(int32_t iIndex) {
  if (!grid_.GatePrefab) return;
  Cell* c = grid_.m_Cells[iIndex];
  Monster* gate = Spawn<Monster>(grid_.GatePrefab, c->Position, &c->transform(), "gate monster", iIndex, true);
  if (!gate) return;
  engine::GameObject* go = &gate->gameObject();
  // The Monster component may sit deeper in the prefab, so this climbs to the object directly
  // under the cell. The ring is placed by that object's position.
  while (go->transform().parent() && go->transform().parent() != &c->transform())
    go = &go->transform().parent()->gameObject();
  gate->CurrentCell = c;
  gate->SetCurrentIndicator(MakeIndicator(grid_.CircleIndicator, go->transform().position(), grid_.EnemyIndicators),
                            kGateDefendPower);
}

int UnitSpawner::KnightCount(const engine::World& world) {
  return static_cast<int>(world.FindObjectsOfType<Hero>().size());
}

void UnitSpawner::PlaceObjectInAvilableCell() {
  GameManager* gm = GameManager::instance;
  Wallet* wallet = grid_.world().Get<Wallet>();
  if (!gm || !wallet) return;
  // Walking knights count too, so quick purchases cannot pass the limit: with a maximum of 10, the
  // purchase at 9 goes through and the next one is refused.
  const int knights = KnightCount(grid_.world());
  if (wallet->Coins() < gm->CurrentZereriCost) return;
  if (knights >= gm->MaxZereriGround) return;
  // The cell of a held knight looks free, but the knight may still be dropped back onto it.
  const Hero* held = grid_.hero.get();
  const Cell* heldCell = held && held->IsHeld() ? held->CurrentCell : nullptr;
  Cell* target = nullptr;
  for (Cell* c : grid_.m_AvilabelCell) {
    if (c->CellFile.GridItem == CELL_ITEM::NONE && c != heldCell) {
      target = c;
      break;
    }
  }
  if (!target) return;
  // The search above tests GridItem, so writing it before the knight is built keeps a second
  // purchase during the walk from choosing this cell.
  target->CellFile.GridItem = CELL_ITEM::PLAYER;  // reserves it; it stays ACTIVE and listed
  target->ContentChanged();
  target->SaveCellData();
  if (!PlaceItems(target->Index, true)) {
    // No knight could be built: the cell is free again and nothing is charged.
    target->CellFile.GridItem = CELL_ITEM::NONE;
    target->ContentChanged();
    target->SaveCellData();
    return;
  }
  gm->BuyZereri();
}

