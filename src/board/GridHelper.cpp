#include "board/GridHelper.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "board/Cell.h"
#include "board/GameManager.h"
#include "economy/CollectionManager.h"
#include "economy/Home.h"
#include "engine/Camera.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Prefs.h"
#include "engine/Tween.h"
#include "units/Crystal.h"
#include "units/Enemy.h"
#include "units/Hero.h"
#include "units/Monster.h"

GridHelper* GridHelper::instance = nullptr;

namespace {
constexpr const char* kQuitKey = "sysString";
constexpr float kWalkSpeed = 3.0f;     // bought knights walk in at 3 units per second
constexpr float kPointerRayLength = 100.0f;
constexpr int32_t kGateDefendPower = 5;

bool Contains(const std::vector<Cell*>& list, const Cell* c) {
  return std::find(list.begin(), list.end(), c) != list.end();
}
}  // namespace

// ---------------------------------------------------------------- queries and bookkeeping

Cell* GridHelper::GetCellFromIndex(int32_t i_Index) const { return m_Cells[i_Index]; }

std::vector<Cell*>& GridHelper::GetNeighbersFromCell(Cell* iCell) const { return iCell->Neighbers; }

glm::vec3 GridHelper::GetPositionFromCell(Cell* i_Cell) const { return i_Cell->Position; }

glm::vec3 GridHelper::GetPositionFromCellIndex(int32_t Index) const { return m_Cells[Index]->Position; }

engine::Transform* GridHelper::GetTransformFromCell(Cell* i_Cell) const {
  engine::Transform* node = transform().child(i_Cell->Index);
  if (!node || node->childCount() < 2) return nullptr;
  return node->child(1);
}

void GridHelper::AddAsAvilabeCell(Cell* i_Cell) {
  Cell* c = m_Cells[i_Cell->Index];
  // The list stays in ascending Index: the cell goes straight to its place.
  auto at = FreeSlot(c);
  if (at == m_AvilabelCell.end() || *at != c) m_AvilabelCell.insert(at, c);
  c->SetTag(CELL_GRID_TYPE::ACTIVE);
  c->SetItem(CELL_ITEM::NONE);
}

std::vector<Cell*>::iterator GridHelper::FreeSlot(const Cell* c) {
  return std::lower_bound(m_AvilabelCell.begin(), m_AvilabelCell.end(), c->Index,
                          [](const Cell* a, int32_t index) { return a->Index < index; });
}

void GridHelper::RemoveFromAvilableCell(Cell* i_Cell, Hero* i_Hero) {
  Cell* c = m_Cells[i_Cell->Index];
  c->SetTag(CELL_GRID_TYPE::OCCUPIED);
  c->SetItem(CELL_ITEM::PLAYER);
  c->CellFile.HeroPower = i_Hero->HeroPower;
  auto it = FreeSlot(c);
  if (it != m_AvilabelCell.end() && *it == c) m_AvilabelCell.erase(it);
}

void GridHelper::ChangeCellItem(Cell* iCell, CELL_ITEM i_Item) { m_Cells[iCell->Index]->SetItem(i_Item); }

Cell* GridHelper::FindNearestCell(glm::vec3 i_Position, bool iFree) const {
  float best = std::numeric_limits<float>::max();
  Cell* found = nullptr;
  for (Cell* c : m_Cells) {
    if (iFree && c->CellFile.GridType != CELL_GRID_TYPE::ACTIVE) continue;
    float d = glm::distance(i_Position, c->Position);
    if (d < best) {
      best = d;
      found = c;
    }
  }
  return found;
}

Cell* GridHelper::FindNearestCell(glm::vec3 i_Position, CELL_ITEM i_CELL_ITEM) const {
  float best = std::numeric_limits<float>::max();
  Cell* found = nullptr;
  for (Cell* c : m_Cells) {
    if (c->CellFile.GridItem != i_CELL_ITEM) continue;
    float d = glm::distance(i_Position, c->Position);
    if (d < best) {
      best = d;
      found = c;
    }
  }
  return found;
}

glm::vec3 GridHelper::FindNearestCellPosition(glm::vec3 i_Position, CELL_ITEM i_CELL_ITEM) const {
  Cell* c = FindNearestCell(i_Position, i_CELL_ITEM);
  return c ? c->Position : i_Position;
}

Cell* GridHelper::FindNearestEmemyFromPos(glm::vec3 i_pos) const {
  Cell* nearest = FindNearestCell(i_pos, false);
  if (!nearest) return nullptr;
  float best = std::numeric_limits<float>::infinity();
  Cell* found = nullptr;
  for (Cell* n : nearest->Neighbers) {
    if (n->CellFile.GridItem == CELL_ITEM::NONE) continue;
    float d = glm::distance(i_pos, n->Position);
    if (d < best) {
      best = d;
      found = n;
    }
  }
  return found;
}

std::vector<Cell*> GridHelper::GetNeighbersStones(Cell* iCell) const {
  std::vector<Cell*> out;
  for (Cell* n : iCell->Neighbers)
    if (n->CellFile.GridItem != CELL_ITEM::NONE) out.push_back(n);
  return out;
}

std::vector<Cell*> GridHelper::FindTrainCellsFromPos() {
  std::vector<Cell*> out;
  for (Cell* c : m_Cells) {
    if (c->CellFile.GridItem != CELL_ITEM::TRAIN && c->CellFile.GridType != CELL_GRID_TYPE::TRAIN_WORK) continue;
    engine::Collider* own = c->gameObject().GetComponent<engine::Collider>();
    if (own) own->setEnabled(false);
    engine::Transform& t = c->transform();
    engine::Ray ray{t.position(), t.TransformDirection(t.position())};
    engine::RaycastHit hit;
    if (engine::physics::Raycast(world(), ray, hit)) out.push_back(c);
    if (own) own->setEnabled(true);
  }
  return out;
}

// ---------------------------------------------------------------- offline time

std::optional<double> GridHelper::TimeSceneLastOpen() {
  engine::Clock& clock = world().clock();
  engine::Prefs& prefs = world().prefs();
  const engine::DateTime now1 = clock.Now();
  const engine::DateTime now2 = clock.Now();
  const std::string s = prefs.HasKey(kQuitKey) ? prefs.GetString(kQuitKey)
                                               : std::to_string(engine::ToLocalCode(now2));
  int64_t code = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), code);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  std::optional<engine::DateTime> then = engine::FromLocalCode(code, clock.UtcOffsetMinutes());
  if (!then) return std::nullopt;
  return static_cast<double>(now1.localTicks() - then->localTicks()) / engine::kTicksPerSecond;
}

int32_t GridHelper::OfflineSeconds(std::optional<double> span) {
  if (!span || !(*span > 0.0)) return 0;  // unreadable, clock set back, or no time at all
  if (*span >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(*span);
}

float GridHelper::OfflineDamage(int32_t seconds, int32_t heroPower, int32_t defendPower) {
  if (seconds <= 0 || heroPower <= 0 || defendPower <= 0) return 0.0f;
  double d = static_cast<double>(seconds) * 10.0 * heroPower / defendPower;
  return static_cast<float>(std::min(d, static_cast<double>(std::numeric_limits<float>::max())));
}

// ---------------------------------------------------------------- level load

engine::Routine GridHelper::LoadAllData() {
  LoadBoard();
  co_await engine::NextFrame();
}

// A won level comes back won: no dragon on the gate, the game state WIN, and the victory chest where
// the dragon stood if it has not paid yet (once it has, the HUD shows the win panel).
void GridHelper::LoadBoard() {
  const int32_t won = GameManager::instance ? GameManager::instance->LevelWon() : GameManager::kNotWon;
  m_LevelWon = won != GameManager::kNotWon;
  LoadCells();
  PlaceHomeIndicator();
  ApplyOfflineProgress();
  if (GameManager::instance) GameManager::instance->GameState = m_LevelWon ? GAME_STATE::WIN : GAME_STATE::START;
  if (won == GameManager::kWonChestWaiting && CollectionManager::instance && GateCellIndex >= 0 &&
      GateCellIndex < static_cast<int32_t>(m_Cells.size()))
    CollectionManager::instance->Set3DChestHere(m_Cells[GateCellIndex]->Position, Monster::kChestCoins,
                                                Monster::kChestGems);
  if (!m_LevelWon) world().audio().PlayMusic();  // a level that loads won stays as quiet as its win left it
}

void GridHelper::LoadCells() {
  for (size_t i = 0; i < m_Cells.size(); ++i) {
    Cell* c = m_Cells[i];
    c->LoadData();
    CellDataFile& r = c->CellFile;
    if (r.GridType == CELL_GRID_TYPE::TRAIN_WORK) {
      r.GridType = CELL_GRID_TYPE::OCCUPIED;
      c->SaveCellData();
    }
    if (r.GridType == CELL_GRID_TYPE::ACTIVE && r.GridItem == CELL_ITEM::NONE) {
      m_AvilabelCell.push_back(c);
      continue;
    }
    const int32_t index = static_cast<int32_t>(i);
    if (index != GateCellIndex) {
      PlaceItems(index, false);
      continue;
    }
    r.GridItem = CELL_ITEM::GATE;
    c->SaveCellData();
    if (i > 0) {
      m_Cells[i - 1]->CellFile.GridType = CELL_GRID_TYPE::OCCUPIED;
      m_Cells[i - 1]->SaveCellData();
    }
    r.GridType = CELL_GRID_TYPE::OCCUPIED;
    c->SaveCellData();
    if (i + 1 < m_Cells.size()) {
      // The cell after the gate has not read its stored record yet: read it first, so what stands
      // there (a damaged egg, a knight) is kept and only its type changes.
      Cell* next = m_Cells[i + 1];
      next->LoadData();
      next->CellFile.GridType = CELL_GRID_TYPE::OCCUPIED;
      next->SaveCellData();
    }
    if (!m_LevelWon) PlaceDragon(index);
  }
}

void GridHelper::PlaceHomeIndicator() {
  Home* home = world().FindObjectOfType<Home>();
  if (!home) {
    world().log().Warning("Level load: the scene has no Home; its indicator is not placed");
    return;
  }
  glm::vec3 anchor = home->IndicatorPos ? home->IndicatorPos->position() : home->transform().position();
  home->SetCurrentIndicator(MakeIndicator(HomeIndicatorPrefab, anchor, EnemyIndicators));
}

// The time away works on the targets next to knights: seconds × 10 × power ÷ defend power of damage
// (of work done, for a mill). Each egg takes the share of the first knight that reaches it; a mill
// cell takes every neighbouring knight's share.
void GridHelper::ApplyOfflineProgress() {
  const int32_t seconds = LastOpnedBefore_Sec;
  if (seconds <= 0) return;
  std::vector<Cell*> eggsDone;
  for (Hero* knight : world().FindObjectsOfType<Hero>()) {
    Cell* own = knight->CurrentCell;
    if (!own) continue;
    for (Cell* n : own->Neighbers) {
      CellDataFile& r = n->CellFile;
      if (r.GridType != CELL_GRID_TYPE::OCCUPIED) continue;
      if (r.GridItem != CELL_ITEM::ENEMY && r.GridItem != CELL_ITEM::TRAIN) continue;
      if (r.GridItem == CELL_ITEM::ENEMY) {
        if (Contains(eggsDone, n)) continue;
        eggsDone.push_back(n);
      }
      const float damage = OfflineDamage(seconds, knight->HeroPower, r.EnemyPower);
      if (damage <= 0.0f) continue;
      if (r.GridItem == CELL_ITEM::TRAIN) {
        r.EnemyHelth = std::min(r.EnemyHelth + damage, std::numeric_limits<float>::max());
        n->SaveCellData();
        continue;
      }
      engine::Transform* occupant = GetTransformFromCell(n);
      Enemy* egg = occupant ? occupant->gameObject().GetComponent<Enemy>() : nullptr;
      if (egg && egg->started()) {
        // Already showing: let it take the damage the way it does in play.
        egg->ChangeVisuals();
        egg->SetHelth(damage);
      } else {
        // Its own start shows the monster with the stored damage.
        r.EnemyHelth = std::min(r.EnemyHelth + damage, std::numeric_limits<float>::max());
      }
      if (egg && r.EnemyHelth > egg->StartHelth) {
        egg->SetCoinFromHere();  // frees the cell, saves, drops the reward, removes the egg
      } else {
        n->SaveCellData();
      }
    }
  }
}

// The level as a fresh install has it: each cell gets the reset entry's type and item, and the
// level's own record for everything else (knight power, defend power, damage, mill work) where the
// entry keeps the level's item; the purchases and the win are forgotten too.
void GridHelper::ResetLevel() {
  for (size_t k = 0; k < m_Cells.size(); ++k) {
    Cell* c = m_Cells[k];
    CellDataFile fresh;
    CELL_GRID_TYPE tag = c->CellFile.GridType;
    CELL_ITEM item = c->CellFile.GridItem;
    if (k < LevelData.Cells.size()) {
      tag = LevelData.Cells[k].DafaultTag;
      item = LevelData.Cells[k].DafaultItem;
    }
    if (item == c->InitialFile.GridItem) fresh = c->InitialFile;
    fresh.GridType = tag;
    fresh.GridItem = item;
    c->CellFile = fresh;
    c->SaveCellData();
    c->LockSaves();  // nothing of the old board may overwrite the defaults before the reload
  }
  GameManager::ForgetProgress(world().prefs());
  world().ReloadScene();
}

void GridHelper::PutBackHeldKnight() {
  if (Hero* held = hero.get()) held->PutBackIfHeld();
}

// ---------------------------------------------------------------- spawning

engine::GameObject* GridHelper::MakeIndicator(const engine::PrefabRef& prefab, glm::vec3 worldPoint,
                                              engine::GameObject* container) {
  if (!prefab) return nullptr;
  engine::Camera* cam = world().mainCamera();
  glm::vec3 screen = cam ? cam->WorldToScreenPoint(worldPoint) : glm::vec3(0.0f);
  return world().Instantiate(prefab, screen, glm::quat(1, 0, 0, 0),
                             container ? &container->transform() : nullptr);
}

template <class Unit>
Unit* GridHelper::Spawn(const engine::PrefabRef& prefab, glm::vec3 pos, engine::Transform* parent, const char* what,
                        int32_t iIndex, bool inChildren) {
  engine::GameObject* go = world().Instantiate(prefab, pos, glm::quat(1, 0, 0, 0), parent);
  Unit* unit = !go ? nullptr : inChildren ? go->GetComponentInChildren<Unit>(true) : go->GetComponent<Unit>();
  if (!unit) {
    world().log().Warning(std::string("GridHelper: the ") + what + " for cell " + std::to_string(iIndex) +
                          " could not be built; skipped");
  }
  return unit;
}

bool GridHelper::PlaceItems(int32_t iIndex, bool WithCoin) {
  Cell* c = m_Cells[iIndex];
  CellDataFile& r = c->CellFile;
  engine::Transform* node = &c->transform();
  const glm::quat noRotation(1, 0, 0, 0);
  switch (r.GridItem) {
    case CELL_ITEM::PLAYER: {
      if (!PlayerPrefab) return false;
      if (!WithCoin) {
        Hero* knight = Spawn<Hero>(PlayerPrefab, c->Position, node, "knight", iIndex);
        if (!knight) return false;
        knight->CurrentCell = c;
        knight->UpdatePlayerHealth(MakeIndicator(PlayerHelthIndicator, c->Position, PlayerIndicators), false);
        knight->StartOnCell();
        return true;
      }
      glm::vec3 from = PlayerSpwner ? PlayerSpwner->transform().position() : c->Position;
      Hero* knight = Spawn<Hero>(PlayerPrefab, from, node, "bought knight", iIndex);
      if (!knight) return false;
      engine::GameObject* go = &knight->gameObject();
      knight->CurrentCell = c;
      knight->SetHeroState(HERO_STATE::RUN);
      glm::vec3 at = go->transform().position();
      engine::Ref<Hero> ref(knight);
      engine::tween::Move(go->transform(), c->Position, glm::distance(c->Position, at) / kWalkSpeed)
          .OnComplete([this, ref] {
            if (ref) ArriveBoughtKnight(ref.get());
          });
      glm::vec3 flat(c->Position.x - at.x, 0.0f, c->Position.z - at.z);
      go->transform().setRotation(glm::length(flat) > 0.0f ? engine::LookRotation(flat) : noRotation);
      return true;
    }
    case CELL_ITEM::ENEMY: {
      EnemyCounter += 1;
      if (EnemyPrefab) {
        if (Enemy* egg = Spawn<Enemy>(EnemyPrefab, c->Position, node, "egg", iIndex)) {
          egg->CurrentCell = c;
          glm::vec3 anchor = egg->PowerIndcatorPos ? egg->PowerIndcatorPos->position() : c->Position;
          egg->SetCurrentIndicator(MakeIndicator(CircleIndicator, anchor, EnemyIndicators), 0);
          egg->AfterDieCoins = EnemyCounter * 25;
        }
      }
      r.GridType = CELL_GRID_TYPE::OCCUPIED;
      c->SaveCellData();
      return true;
    }
    case CELL_ITEM::CRYSTEL: {
      if (CrystelPrefab) {
        if (Crystal* crystal = Spawn<Crystal>(CrystelPrefab, c->Position, node, "crystal", iIndex)) {
          crystal->CurrentCell = c;
          glm::vec3 anchor = crystal->PowerIndcatorPos ? crystal->PowerIndcatorPos->position() : c->Position;
          crystal->SetCurrentIndicator(MakeIndicator(CircleIndicator, anchor, EnemyIndicators), 0);
        }
      }
      r.GridType = CELL_GRID_TYPE::OCCUPIED;
      c->SaveCellData();
      return true;
    }
    case CELL_ITEM::TRAIN:
    case CELL_ITEM::GATE:
      r.GridType = CELL_GRID_TYPE::OCCUPIED;
      c->SaveCellData();
      return true;
    case CELL_ITEM::NONE:
      return true;
  }
  return true;
}

void GridHelper::ArriveBoughtKnight(Hero* knight) {
  glm::vec3 at = knight->transform().position();
  Cell* free = FindNearestCell(at, true);
  // The reserved cell is normally the free one found; failing any, the indicator goes over the knight's own cell.
  glm::vec3 anchor = free ? free->Position : (knight->CurrentCell ? knight->CurrentCell->Position : at);
  knight->UpdatePlayerHealth(MakeIndicator(PlayerHelthIndicator, anchor, PlayerIndicators), true);
  knight->StartOnCell();
  world().audio().Play(engine::Sound::Arrive);
}

void GridHelper::PlaceDragon(int32_t iIndex) {
  if (!GatePrefab) return;
  Cell* c = m_Cells[iIndex];
  Monster* gate = Spawn<Monster>(GatePrefab, c->Position, &c->transform(), "gate monster", iIndex, true);
  if (!gate) return;
  engine::GameObject* go = &gate->gameObject();
  while (go->transform().parent() && go->transform().parent() != &c->transform())
    go = &go->transform().parent()->gameObject();
  gate->CurrentCell = c;
  gate->SetCurrentIndicator(MakeIndicator(CircleIndicator, go->transform().position(), EnemyIndicators),
                            kGateDefendPower);
}

int GridHelper::KnightCount() const { return static_cast<int>(world().FindObjectsOfType<Hero>().size()); }

void GridHelper::PlaceObjectInAvilableCell() {
  GameManager* gm = GameManager::instance;
  CollectionManager* wallet = CollectionManager::instance;
  if (!gm || !wallet) return;
  const int knights = KnightCount();
  if (wallet->Coins() < gm->CurrentZereriCost) return;
  if (knights >= gm->MaxZereriGround) return;
  // The cell of a held knight looks free, but the knight may still be dropped back onto it.
  const Hero* held = hero.get();
  const Cell* heldCell = held && held->IsHeld() ? held->CurrentCell : nullptr;
  Cell* target = nullptr;
  for (Cell* c : m_AvilabelCell) {
    if (c->CellFile.GridItem == CELL_ITEM::NONE && c != heldCell) {
      target = c;
      break;
    }
  }
  if (!target) return;
  target->CellFile.GridItem = CELL_ITEM::PLAYER;  // reserves it; it stays ACTIVE and listed
  target->SaveCellData();
  if (!PlaceItems(target->Index, true)) {
    // No knight could be built: the cell is free again and nothing is charged.
    target->CellFile.GridItem = CELL_ITEM::NONE;
    target->SaveCellData();
    return;
  }
  gm->BuyZereri();
}

// ---------------------------------------------------------------- engine entry points

void GridHelper::OnCreate() {
  instance = this;
  LastOpnedBefore_Sec = OfflineSeconds(TimeSceneLastOpen());
}

void GridHelper::OnStart() { StartRoutine(LoadAllData()); }

void GridHelper::OnFrame() {
  const engine::Input& in = world().input();
  if (in.back) world().RequestQuit();
  engine::Camera* cam = world().mainCamera();
  if (!cam) return;
  // The ray only matters while a knight is held; casting it every frame costs without changing anything.
  engine::RaycastHit hit;
  if (hero && in.held &&
      engine::physics::Raycast(world(), cam->ScreenPointToRay(in.pointer), hit, kPointerRayLength, m_Mask)) {
    hero->transform().setPosition(hit.point);
    hero->isFollowIndicator = true;
  }
  if (in.released && hero) hero->EnableCollider();

  m_QuitMomentTimer += deltaTime();
  if (m_QuitMomentTimer > kQuitMomentInterval) {
    m_QuitMomentTimer = 0.0f;
    StoreQuitMoment();
  }
}

// The time away is measured from the last moment the game ran: a phone kills a paused game without
// a quit, so the moment is stored at pause and every few seconds of play too.
void GridHelper::StoreQuitMoment() {
  world().prefs().SetString(kQuitKey, std::to_string(engine::ToLocalCode(world().clock().Now())));
}

void GridHelper::OnPause(bool paused) {
  if (paused) StoreQuitMoment();
}

void GridHelper::OnQuit() { StoreQuitMoment(); }

// A scene reload is no time away either.
void GridHelper::OnDestroyed() {
  if (started()) StoreQuitMoment();
  if (instance == this) instance = nullptr;
}

GridHelper::~GridHelper() {
  if (instance == this) instance = nullptr;
}
