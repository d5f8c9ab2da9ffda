/*
 * Answers position and neighbour queries over the cell list, keeps the sorted list of free cells,
 * and drives the held knight from pointer input. Creation registers the board and works out the
 * seconds away; the start then runs the level load, which uses that number. Level loading goes to
 * a short-lived LevelLoad and unit work to the world's BoardUnits, which may be absent, so calls
 * to it are guarded. Frames, pause, quit and destruction rewrite the stored quit moment that the
 * next creation reads.
 */
#include "board/GridHelper.h"

#include <algorithm>
#include <string>

#include "board/Cell.h"
#include "board/LevelLoad.h"
#include "engine/Camera.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/NearestOf.h"
#include "engine/Physics.h"
#include "engine/Prefs.h"
#include "board/BoardUnits.h"


namespace {
// A surface further than this along the pointer ray does not move the held knight.
constexpr float kPointerRayLength = 100.0f;
}  // namespace

// ---------------------------------------------------------------- queries and bookkeeping

Cell* GridHelper::GetCellFromIndex(int32_t i_Index) const { return m_Cells[i_Index]; }

std::vector<Cell*>& GridHelper::GetNeighbersFromCell(Cell* iCell) const { return iCell->Neighbers; }

glm::vec3 GridHelper::GetPositionFromCell(Cell* i_Cell) const { return i_Cell->Position; }

glm::vec3 GridHelper::GetPositionFromCellIndex(int32_t Index) const { return m_Cells[Index]->Position; }

engine::Transform* GridHelper::GetTransformFromCell(Cell* i_Cell) const {
  // Child 0 is the overlay, so a node with fewer than two children has no occupant and gives
  // nullptr.
  engine::Transform* node = transform().child(i_Cell->Index);
  if (!node || node->childCount() < 2) return nullptr;
  return node->child(1);
}

void GridHelper::AddAsAvilabeCell(Cell* i_Cell) {
  // Looked up again by Index, so the free list holds the board's own pointers; Index must be a
  // valid position in m_Cells.
  Cell* c = m_Cells[i_Cell->Index];
  // The list stays in ascending Index: the cell goes straight to its place.
  auto at = FreeSlot(c);
  // A cell already listed is not inserted twice, but its type and item are still reset below.
  if (at == m_AvilabelCell.end() || *at != c) m_AvilabelCell.insert(at, c);
  c->SetTag(CELL_GRID_TYPE::ACTIVE);
  c->SetItem(CELL_ITEM::NONE);
}

// Binary search, valid only while the list is sorted by Index. With cells 2, 5 and 9 listed, cell
// 5 gives its own place, while cell 6 gives the place of 9; callers must therefore compare the
// result with the cell, after checking for end().
std::vector<Cell*>::iterator GridHelper::FreeSlot(const Cell* c) {
  return std::lower_bound(m_AvilabelCell.begin(), m_AvilabelCell.end(), c->Index,
                          [](const Cell* a, int32_t index) { return a->Index < index; });
}

void GridHelper::RemoveFromAvilableCell(Cell* i_Cell, Hero* i_Hero) {
  Cell* c = m_Cells[i_Cell->Index];
  c->SetTag(CELL_GRID_TYPE::OCCUPIED);
  c->SetItem(CELL_ITEM::PLAYER);
  // The knight is read only when the world has units; otherwise HeroPower keeps its former value.
  if (BoardUnits* units = Units()) c->CellFile.HeroPower = units->PowerOf(*i_Hero);
  auto it = FreeSlot(c);
  if (it != m_AvilabelCell.end() && *it == c) m_AvilabelCell.erase(it);
}

void GridHelper::ChangeCellItem(Cell* iCell, CELL_ITEM i_Item) { m_Cells[iCell->Index]->SetItem(i_Item); }

// With iFree false the filter accepts every cell; with true only ACTIVE ones compete.
Cell* GridHelper::FindNearestCell(glm::vec3 i_Position, bool iFree) const {
  return engine::NearestOf(m_Cells, i_Position,
                           [iFree](Cell* c) { return !iFree || c->CellFile.GridType == CELL_GRID_TYPE::ACTIVE; });
}

Cell* GridHelper::FindNearestCell(glm::vec3 i_Position, CELL_ITEM i_CELL_ITEM) const {
  return engine::NearestOf(m_Cells, i_Position, [i_CELL_ITEM](Cell* c) { return c->CellFile.GridItem == i_CELL_ITEM; });
}

glm::vec3 GridHelper::FindNearestCellPosition(glm::vec3 i_Position, CELL_ITEM i_CELL_ITEM) const {
  Cell* c = FindNearestCell(i_Position, i_CELL_ITEM);
  return c ? c->Position : i_Position;
}

Cell* GridHelper::FindNearestEmemyFromPos(glm::vec3 i_pos) const {
  // Two steps: the closest cell of any kind is found first, then only its neighbours compete. The
  // match is any item but NONE, so a neighbour holding a PLAYER or GATE counts too.
  Cell* nearest = FindNearestCell(i_pos, false);
  if (!nearest) return nullptr;
  return engine::NearestOf(nearest->Neighbers, i_pos, [](Cell* n) { return n->CellFile.GridItem != CELL_ITEM::NONE; });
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
    // The ray starts at the cell's own position, so its collider is off during the cast and cannot
    // be the hit. It must be switched on again before the next cell is tested.
    if (own) own->setEnabled(false);
    engine::Transform& t = c->transform();
    engine::Ray ray{t.position(), t.TransformDirection(t.position())};
    engine::RaycastHit hit;
    if (engine::physics::Raycast(world(), ray, hit)) out.push_back(c);
    if (own) own->setEnabled(true);
  }
  return out;
}

// ---------------------------------------------------------------- level load and spawning, forwarded

std::optional<double> GridHelper::TimeSceneLastOpen() { return LevelLoad(*this).TimeSceneLastOpen(); }
int32_t GridHelper::OfflineSeconds(std::optional<double> span) { return LevelLoad::OfflineSeconds(span); }
float GridHelper::OfflineDamage(int32_t seconds, int32_t heroPower, int32_t defendPower) {
  return LevelLoad::OfflineDamage(seconds, heroPower, defendPower);
}
engine::Routine GridHelper::LoadAllData() {
  // The whole load finishes before the routine first yields, so no frame falls between its steps.
  LoadBoard();
  co_await engine::NextFrame();
}

// The loader lives for one call only; results that must last, such as the free list and
// m_LevelWon, are written into the board.
void GridHelper::LoadBoard() { LevelLoad(*this).LoadBoard(); }
void GridHelper::LoadCells() { LevelLoad(*this).LoadCells(); }
void GridHelper::ApplyOfflineProgress() { LevelLoad(*this).ApplyOfflineProgress(); }
void GridHelper::ResetLevel() { LevelLoad(*this).ResetLevel(); }

void GridHelper::PutBackHeldKnight() {
  if (Hero* held = hero.get())
    if (BoardUnits* units = Units()) units->PutBackIfHeld(*held);
}

BoardUnits* GridHelper::Units() const { return world().registry().Provided<BoardUnits>(); }
bool GridHelper::PlaceItems(int32_t iIndex, bool WithCoin) {
  BoardUnits* units = Units();
  return units && units->PlaceItems(*this, iIndex, WithCoin);
}
void GridHelper::PlaceDragon(int32_t iIndex) {
  if (BoardUnits* units = Units()) units->PlaceDragon(*this, iIndex);
}
void GridHelper::PlaceObjectInAvilableCell() {
  if (BoardUnits* units = Units()) units->PlaceObjectInAvilableCell(*this);
}
int GridHelper::KnightCount() const {
  BoardUnits* units = Units();
  return units ? units->KnightCount(world()) : 0;
}

// ---------------------------------------------------------------- engine entry points

void GridHelper::OnCreate() {
  world().registry().Register(this);
  // Read here, before the first frame or pause can overwrite the stored moment with the present
  // one. ApplyOfflineProgress later takes the number from this field.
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
    if (BoardUnits* units = Units()) units->DragHeld(*hero, hit.point);
  }
  // Handled after the drag, so the knight is dropped from the last place the pointer took it to.
  if (in.released && hero)
    if (BoardUnits* units = Units()) units->DropHeld(*hero);

  m_QuitMomentTimer += deltaTime();
  if (m_QuitMomentTimer > kQuitMomentInterval) {
    // Restarts from zero instead of subtracting the interval, so one long frame leads to one store
    // and not a series of them.
    m_QuitMomentTimer = 0.0f;
    StoreQuitMoment();
  }
}

// The time away is measured from the last moment the game ran: a phone kills a paused game without
// a quit, so the moment is stored at pause and every few seconds of play too.
void GridHelper::StoreQuitMoment() {
  // Written as plain decimal digits, because TimeSceneLastOpen accepts the text only if all of it
  // parses as one integer.
  world().prefs().SetString(LevelLoad::kQuitKey, std::to_string(engine::ToLocalCode(world().clock().Now())));
}

void GridHelper::OnPause(bool paused) {
  // Resuming stores nothing and does not recompute LastOpnedBefore_Sec.
  if (paused) StoreQuitMoment();
}

void GridHelper::OnQuit() { StoreQuitMoment(); }

// A scene reload is no time away either.
void GridHelper::OnDestroyed() {
  // A board destroyed before its start has not applied its offline time yet; storing now would
  // lose that time.
  if (started()) StoreQuitMoment();
  world().registry().Release(this);
}

