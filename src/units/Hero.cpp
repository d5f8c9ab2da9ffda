/*
 * Runs a knight on the board, from being lifted off its cell to landing and finding work. A press
 * frees its cell and makes it leave its target; the release sends it home, swaps it, merges it or
 * drops it on a free cell. CurrentCell, AttackCell and one target reference tie the knight to the
 * board, and the targets keep their own list of knights, so joining and leaving must change both
 * sides. The physics step searches the neighbouring cells for work and sleeps after a search that
 * found nothing, until a watched cell or the knight itself changes.
 */
#include "units/Hero.h"

#include <algorithm>

#include "board/Cell.h"
#include "board/GameManager.h"
#include "board/GridHelper.h"
#include "units/MillTarget.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/NearestOf.h"
#include "engine/Physics.h"
#include "engine/UI.h"
#include "board/GameSignals.h"
#include "units/Crystal.h"
#include "units/Enemy.h"
#include "units/Monster.h"

namespace {

constexpr float kRunSpeed = 10.0f;        // units per second of a knight pushed aside by a swap
constexpr float kMoveSpeed = 5.0f;
constexpr float kMaxScale = 1.3f;
constexpr float kMergeGrowth = 0.1f;
constexpr float kMergeBurstLife = 2.5f;

// A cell's Index is also its child number under the grid. An index out of range or a missing grid
// gives nullptr, which callers take as "leave the parent alone" or "nobody there".
engine::Transform* CellNode(int index) {
  GridHelper* grid = GridHelper::instance;
  if (!grid || index < 0 || index >= grid->transform().childCount()) return nullptr;
  return grid->transform().child(index);
}

// The first component of kind T among the units standing under the cell's node (children from 1 on).
template <class T>
T* UnitOn(Cell* cell) {
  engine::Transform* node = cell ? CellNode(cell->Index) : nullptr;
  if (!node) return nullptr;
  for (int i = 1; i < node->childCount(); ++i) {
    engine::GameObject& go = node->child(i)->gameObject();
    // A destroyed unit can still hang under the node for the rest of the frame, so it must not be
    // found as a target.
    if (go.destroyed()) continue;
    if (T* t = go.GetComponent<T>()) return t;
  }
  return nullptr;
}

// Compares cell pointers, so both must come from the same grid; a knight without a cell has no
// neighbours.
bool IsNeighbour(const Cell* of, const Cell* cell) {
  return of && std::find(of->Neighbers.begin(), of->Neighbers.end(), cell) != of->Neighbers.end();
}

}  // namespace

// ---------------------------------------------------------------- state, power, visuals

void Hero::OnCreate() {
  if (!m_Animator && m_Visual && m_Visual->activeSelf()) m_Animator = m_Visual->GetComponent<engine::Animator>();
  WatchVisual();
}

// Registers the knight on the animator's transform so that a move of the visual wakes the
// after-frame reset. The wake here makes the first reset run, and that run reads the transform so
// that the next move is noticed.
void Hero::WatchVisual() {
  if (!m_Animator) return;
  engine::Transform& t = m_Animator->transform();
  if (!t.uiRect()) t.setUiRect(this);
  WakeAfterFrame();
}

// The index must be inside the variant list, which both callers check. The animator is cleared
// because it belonged to the old visual, so the caller has to fetch the new one. After a failed
// build m_Visual is null and the next ChangeVisuals tries again.
void Hero::BuildVisual(int index) {
  // The old variant goes at the end of the frame; the new one stands where the variants stand,
  // before the outline.
  if (m_Visual) world().Destroy(m_Visual);
  m_Animator = nullptr;
  m_Visual = world().Instantiate((*m_PlayersVisuals)[index], &transform());
  m_VisualIndex = index;
  if (m_Visual) m_Visual->transform().SetAsFirstSibling();
}

// Does nothing once a visual stands. ChangeVisuals may already have built the right variant, and
// then the template's choice is never built.
void Hero::EnsureVisual() {
  if (m_Visual || !m_PlayersVisuals || m_VisualIndex < 0 || m_VisualIndex >= static_cast<int>(m_PlayersVisuals->size()))
    return;
  BuildVisual(m_VisualIndex);
  if (m_Visual) m_Animator = m_Visual->GetComponent<engine::Animator>();
  WatchVisual();
}

void Hero::SetHeroState(HERO_STATE state) {
  // Comes before the test for an unchanged state, because a new knight already counts as IDLE and
  // its first SetHeroState(IDLE) would otherwise leave it without a visual.
  EnsureVisual();
  if (state == m_HeroState) return;
  m_HeroState = state;
  // The new state may make a search worthwhile, so both are needed: the flag gets past the sleep
  // test in OnPhysicsStep, and the wake makes that step run at all.
  m_SearchDue = true;
  WakePhysics();
  int value = -1;
  bool colliderOff = false;
  switch (state) {
    case HERO_STATE::IDLE: value = 0; break;
    case HERO_STATE::WORKING: value = 1; break;
    case HERO_STATE::RUN: value = 2; colliderOff = true; break;
    case HERO_STATE::CHEER: value = 3; colliderOff = true; break;
  }
  if (value < 0) return;
  if (m_Animator) m_Animator->SetInteger("State", value);
  // Only switched off here. Going back to IDLE does not switch it on again; that takes
  // EnableCollider, as in StartOnCell and at the end of a run.
  if (colliderOff && m_Collider) m_Collider->setEnabled(false);
}

void Hero::ChangeVisuals() {
  // Read before the visual is replaced, so that the new variant's animator continues in the same
  // state instead of its default one.
  const int state = m_Animator ? m_Animator->GetInteger("State") : 0;
  if (m_Visual) m_Visual->SetActive(false);
  if (!m_PlayersVisuals || m_PlayersVisuals->empty()) return;
  const int count = static_cast<int>(m_PlayersVisuals->size());
  // Powers beyond the last variant share it: with 5 variants, power 3 gives index 2 and power 8
  // gives index 4. Power 0 would give -1 and is raised to 0.
  const int index = std::clamp(std::min<int>(HeroPower, count) - 1, 0, count - 1);
  if (!m_Visual || index != m_VisualIndex) BuildVisual(index);
  if (!m_Visual) return;
  m_Visual->SetActive(true);
  m_Animator = m_Visual->GetComponent<engine::Animator>();
  if (m_Animator) m_Animator->SetInteger("State", state);
  WatchVisual();
}

std::string Hero::NameForPower(int32_t power) { return "Player_" + std::to_string(power); }

// Works on the power, not on health. An increase adds one and writes it into the cell's record;
// otherwise the power is read back from that record, with 1 in place of a missing or zero value.
void Hero::UpdatePlayerHealth(engine::GameObject* indicator, bool isPowerIncrease) {
  if (isPowerIncrease) {
    HeroPower += 1;
    if (CurrentCell) CurrentCell->CellFile.HeroPower = HeroPower;
  } else {
    const int32_t stored = CurrentCell ? CurrentCell->CellFile.HeroPower : 0;
    HeroPower = stored > 0 ? stored : 1;
  }
  m_CurrentIndicator = indicator;
  if (indicator && indicator->transform().childCount() > 1)
    if (auto* text = indicator->transform().child(1)->gameObject().GetComponent<engine::Text>())
      text->text = std::to_string(HeroPower);
  // OnPointerUp compares these names to choose between merge and swap, so the name has to follow
  // every change of power.
  gameObject().setName(NameForPower(HeroPower));
  ChangeVisuals();
}

void Hero::StartOnCell() {
  WakePhysics();
  m_Camera = world().mainCamera();
  SetHeroState(HERO_STATE::IDLE);
  EnableCollider();
  // CurrentCell has to be set by the caller beforehand; without it the knight goes idle and
  // pickable but claims no cell.
  if (GridHelper::instance && CurrentCell) GridHelper::instance->RemoveFromAvilableCell(CurrentCell, this);
}

void Hero::EnableCollider() {
  WakePhysics();
  if (m_Collider) m_Collider->setEnabled(true);
}

engine::Camera* Hero::Camera() {
  if (!m_Camera) m_Camera = world().mainCamera();
  return m_Camera;
}

void Hero::PlaceIndicator() {
  engine::GameObject* indicator = m_CurrentIndicator.get();
  engine::Camera* cam = Camera();
  if (!indicator || !cam) return;
  indicator->transform().setPosition(cam->WorldToScreenPoint(transform().position() + m_Offset));
}

// Turns around the vertical axis only, so a target at another height does not tilt the knight. A
// point straight above or below gives no direction, and the rotation stays as it was.
void Hero::FaceFlat(glm::vec3 point) {
  glm::vec3 d = point - transform().position();
  d.y = 0;
  if (glm::dot(d, d) < 1e-12f) return;
  transform().setRotation(engine::LookRotation(d));
}

void Hero::LookAtY(glm::vec3 point) { FaceFlat(point); }

// ---------------------------------------------------------------- press, drag, release

void Hero::OnPointerDown() {
  GridHelper* grid = GridHelper::instance;
  if (grid) grid->hero = this;
  isSelect = true;
  m_Held = true;
  // Stays off while the knight is carried, so that the ray cast on release passes through it and
  // hits the board behind.
  if (m_Collider) m_Collider->setEnabled(false);
  // The cell is offered as free during the drag, but CurrentCell keeps pointing to it. That is how
  // the knight finds its way home, and each way of putting it down must claim a cell again.
  if (grid && CurrentCell) grid->AddAsAvilabeCell(CurrentCell);

  // Keep the indicator where it is on screen relative to the knight while it is carried.
  if (engine::Camera* cam = Camera(); cam && m_CurrentIndicator) {
    const glm::vec3 indicatorAt = m_CurrentIndicator->transform().position();
    const float depth = cam->WorldToScreenPoint(transform().position()).z;
    m_Offset = transform().position() - cam->ScreenToWorldPoint({indicatorAt.x, indicatorAt.y, depth});
  }
  // Out of the cell's node, so that OccupantOf and UnitOn no longer find the knight there; its
  // world position is kept.
  transform().setParent(nullptr, true);
  FollowIndicator();
  // Leaves the target at once, so a carried knight does no work. AttackCell survives this, and a
  // swap uses it to pass the job on.
  RemoveOtherStuf();
  world().audio().Play(engine::Sound::PickUp);

  // Lights up the knights this one could merge with, which are those of equal power.
  for (Hero* other : world().FindObjectsOfType<Hero>()) {
    if (other == this || other->HeroPower != HeroPower || !other->OutLine) continue;
    other->OutLine->SetActive(true);
    other->OutLine->transform().setRotation(engine::Euler({90, 0, 0}));
  }
}

void Hero::OnPointerUp() {
  // PutBackOnOwnCell clears both flags, so a release that arrives after a pause has put the knight
  // home is ignored.
  if (!isSelect || !m_Held) return;
  m_Held = false;
  WakePhysics();  // a new release point, maybe a new cell
  GridHelper* grid = GridHelper::instance;
  for (Hero* h : world().FindObjectsOfType<Hero>(true))
    if (h->OutLine) h->OutLine->SetActive(false);

  // The knight's own position serves as the release point when there is no camera or the ray hits
  // nothing.
  m_LastUpPos = transform().position();
  if (engine::Camera* cam = Camera()) {
    engine::RaycastHit hit;
    if (engine::physics::Raycast(world(), cam->ScreenPointToRay(world().input().pointer), hit))
      m_LastUpPos = hit.point;
  }
  // Only after the ray cast; switched on earlier, the knight's own collider could catch the ray.
  EnableCollider();
  isFollowIndicator = false;
  if (!grid) return;
  if (grid->hero == this) grid->hero = nullptr;

  Cell* cell = grid->FindNearestCell(m_LastUpPos, false);
  if (!cell) return;
  // Only a knight that really stands on the cell counts. An egg or a knight still running away
  // gives nullptr, and the drop then goes to the nearest free cell.
  Hero* other = cell != CurrentCell ? OccupantOf(cell) : nullptr;
  if (other && other != this) {
    // Different names mean different powers: the two swap, and SwipePlayer does all the moving and
    // claiming itself. With equal names the merge removes the other knight, and the code after the
    // branches moves this one onto its cell.
    if (other->gameObject().name() != gameObject().name()) {
      SwipePlayer(other);
      return;
    }
    MergeTwoPlayer(other);
  } else if (cell == CurrentCell) {
    world().audio().Play(engine::Sound::Drop);
    grid->RemoveFromAvilableCell(cell, this);
    MoveToPosition(cell->Position, cell->Index);
    // The enemy cell is picked by the release point, so dragging towards an egg and letting go
    // over the own cell can start work on it. CheckForWorking ignores a cell that is not a
    // neighbour.
    CheckForWorking(grid->FindNearestEmemyFromPos(m_LastUpPos));
    return;
  } else {
    cell = FindNearestFreeCell(m_LastUpPos);
    if (!cell) return;
    world().audio().Play(engine::Sound::Drop);
  }
  // Reached after a merge or a drop on a free cell. The old cell was given back on the press, so
  // only the new one has to be claimed.
  grid->RemoveFromAvilableCell(cell, this);
  MoveToPosition(cell->Position, cell->Index);
  CurrentCell = cell;
}

Cell* Hero::FindNearestFreeCell(glm::vec3 point) {
  GridHelper* grid = GridHelper::instance;
  if (!grid) return nullptr;
  // A free cell that a bought knight has reserved on its way in is not free for this one.
  Cell* best = engine::NearestOf(grid->m_Cells, point, [](Cell* c) {
    return c && c->CellFile.GridType == CELL_GRID_TYPE::ACTIVE && c->CellFile.GridItem != CELL_ITEM::PLAYER;
  });
  // Reached when every active cell is reserved or there is none; the grid's own search then
  // decides, and may find nothing.
  return best ? best : grid->FindNearestCell(point, true);
}

Hero* Hero::OccupantOf(Cell* cell) {
  if (!cell || cell->CellFile.GridType != CELL_GRID_TYPE::OCCUPIED ||
      cell->CellFile.GridItem != CELL_ITEM::PLAYER)
    return nullptr;
  engine::Transform* node = CellNode(cell->Index);
  if (!node) return nullptr;
  // Goes on past a knight that fails the test, because after a swap the one running away stays
  // under this node until it arrives, next to the one that took its place.
  for (int i = 1; i < node->childCount(); ++i) {
    engine::GameObject& go = node->child(i)->gameObject();
    Hero* h = go.destroyed() ? nullptr : go.GetComponent<Hero>();
    if (h && h->CurrentCell == cell && !h->m_Running && !h->m_Held && h->m_HeroState != HERO_STATE::RUN)
      return h;
  }
  return nullptr;
}

// ---------------------------------------------------------------- swap and merge

void Hero::SwipePlayer(Hero* other) {
  // This knight, already in the player's hand, jumps to its new cell while the other one runs to
  // the old cell. Cells and claims are exchanged at once, so the board is right before the run
  // ends.
  GridHelper* grid = GridHelper::instance;
  if (!other || !grid || !CurrentCell || !other->CurrentCell) return;
  Cell* oldCell = CurrentCell;
  Cell* otherCell = other->CurrentCell;
  WakePhysics();
  other->WakePhysics();
  world().audio().Play(engine::Sound::Swap);
  // Sets both the run time and the delay of the hand-over: 4 units at 10 units per second take 0.4
  // seconds.
  const float d = glm::distance(otherCell->Position, oldCell->Position);
  other->RunToPosition(oldCell->Position, oldCell->Index, d);
  MoveToPosition(otherCell->Position, otherCell->Index);
  grid->RemoveFromAvilableCell(oldCell, other);
  grid->RemoveFromAvilableCell(otherCell, this);
  other->CurrentCell = oldCell;
  CurrentCell = otherCell;

  // Both jobs are read before either knight looks for work again, since CheckForWorking overwrites
  // AttackCell. This knight's job still stands there although it left the target when it was
  // pressed.
  Cell* mine = AttackCell;
  Cell* theirs = other->AttackCell;
  RemoveOtherStuf();
  other->RemoveOtherStuf();
  if (mine) {
    // Held as a reference that goes empty, because the other knight may be merged away before the
    // delay ends.
    engine::Ref<Hero> ref(other);
    other->m_HandOver = engine::Delay(world(), d / kRunSpeed, [ref, mine] {
      Hero* h = ref.get();
      if (!h || h->m_Held) return;  // picked up meanwhile: it looks for work itself once put down
      // The delay and the run last equally long, so either may finish first. If the delay does,
      // the job waits in m_PendingWork for the arrival.
      if (h->m_Running)
        h->m_PendingWork = mine;  // not arrived yet: take the job on arrival
      else
        h->CheckForWorking(mine);
    });
  }
  // CurrentCell is already the other knight's cell here, so the neighbour test is made from the
  // new place.
  if (theirs) CheckForWorking(theirs);
}

// This knight survives with one more power and the other is destroyed. The other's cell is not
// released here, because OnPointerUp claims it for this knight right afterwards.
void Hero::MergeTwoPlayer(Hero* other) {
  if (!other) return;
  WakePhysics();
  const glm::vec3 scale = transform().localScale();
  // Tested before growing, so the limit can be passed by part of a step: 1.25 still grows to 1.35,
  // and after that the size stays.
  if (scale.x < kMaxScale)
    engine::tween::Scale(transform(), scale + glm::vec3(kMergeGrowth), 1.0f).SetEase(engine::Ease::OutBack);
  // Has to come before DestroySelf, which takes the other knight off its target and idles it, so
  // that its job could no longer be recognised.
  if (other->HeroState() == HERO_STATE::WORKING) {
    AttackCell = other->AttackCell;
    CheckForWorking(AttackCell);
  }
  if (PS_Merge) {
    if (engine::GameObject* burst = world().Instantiate(PS_Merge, transform().position(), glm::quat(1, 0, 0, 0)))
      world().Destroy(burst, kMergeBurstLife);
  }
  other->DestroySelf();
  UpdatePlayerHealth(m_CurrentIndicator.get(), true);
  world().audio().Play(engine::Sound::Merge, HeroPower);
}

// A reference is cleared only when the target confirms that the knight was on its list. The egg
// and the gate then check their own state, as this may have been their last knight.
void Hero::RemoveOtherStuf() {
  if (Crystal* c = crystal.get(); c && c->RemoveHero(this)) crystal.reset();
  if (Enemy* e = enemy.get(); e && e->RemoveHero(this)) {
    enemy.reset();
    e->CheckForStateChange();
  }
  if (MillTarget* t = train.get(); t && t->RemoveHero(this)) train.reset();
  if (Monster* g = gate.get(); g && g->RemoveHero(this)) {
    gate.reset();
    g->CheckForStateChange();
  }
  SetHeroState(HERO_STATE::IDLE);
}

// Leaves the target first so that it does not keep a dying knight on its list. The indicator is an
// object of its own and would stay on screen if only the knight were destroyed.
void Hero::DestroySelf() {
  RemoveOtherStuf();
  if (engine::GameObject* indicator = m_CurrentIndicator.get()) world().Destroy(indicator);
  world().Destroy(&gameObject());
}

// ---------------------------------------------------------------- pause / quit while held

void Hero::PutBackOnOwnCell() {
  // Both flags are cleared so that a later release does not move the knight a second time.
  m_Held = false;
  isSelect = false;
  for (Hero* h : world().FindObjectsOfType<Hero>(true))
    if (h->OutLine) h->OutLine->SetActive(false);
  EnableCollider();
  isFollowIndicator = false;
  GridHelper* grid = GridHelper::instance;
  if (!grid) return;
  if (grid->hero == this) grid->hero = nullptr;
  if (!CurrentCell) return;
  // Takes back the cell that the press offered as free. This comes before the save below, so the
  // record is stored with the knight on it.
  grid->RemoveFromAvilableCell(CurrentCell, this);
  MoveToPosition(CurrentCell->Position, CurrentCell->Index);
  CurrentCell->SaveCellData();  // the power too, not only type and item
}

void Hero::PutBackIfHeld() {
  if (m_Held) PutBackOnOwnCell();
}

void Hero::OnPause(bool paused) {
  if (paused && m_Held) PutBackOnOwnCell();
}

void Hero::OnQuit() {
  if (m_Held) PutBackOnOwnCell();
}

void Hero::OnDestroyed() {
  // The grid holds a plain pointer to the knight being dragged, which would dangle after this.
  if (GridHelper::instance && GridHelper::instance->hero == this) GridHelper::instance->hero = nullptr;
  world().registry().Shared<GameSignals>().KnightCountChanged.Raise();
}

// ---------------------------------------------------------------- per frame

void Hero::FollowIndicator() {
  isFollowIndicator = true;
  WakeFrame();
}

void Hero::OnEnabled() {
  if (isFollowIndicator) WakeFrame();
}

void Hero::OnFrame() {
  if (!isFollowIndicator) return;
  PlaceIndicator();
  WakeFrame();  // and again next frame, until it stops following
}

// Puts the visual back on the knight's origin after the frame, so that a shift or turn of the
// animated model does not add up and part it from the knight.
void Hero::OnAfterFrame() {
  if (!m_Animator) return;
  engine::Transform& t = m_Animator->transform();
  t.setLocalRotation(glm::quat(1, 0, 0, 0));
  t.setLocalPosition(glm::vec3(0));
  // A transform wakes its watcher when it goes from clean to dirty: read it, so the next move does.
  (void)t.worldVersion();
}

// Called only in steps it was woken for: a working or running knight is woken by the end of it
// (SetHeroState), a sleeping one by what it watches; every other way out looks again next step.
void Hero::OnPhysicsStep() {
  // A working knight and one with a target have nothing to look for: the cheap tests come first.
  if (m_HeroState == HERO_STATE::RUN || m_HeroState == HERO_STATE::WORKING) return;
  // Asleep after a search that found nothing, and nothing it looked at has changed since.
  if (!m_SearchDue && CurrentCell == m_SearchedCell && AttackCell == m_SearchedAttack && m_LastUpPos == m_SearchedFrom)
    return;
  // Held, running or cheering; a target kept (which may go without a word); the game not started.
  if (!m_Collider || !m_Collider->enabled() || !CurrentCell) return WakePhysics();
  if (enemy || train || gate || crystal) return WakePhysics();
  GameManager* game = world().Get<GameManager>();
  if (!game || game->GameState != GAME_STATE::START) return WakePhysics();
  // Measured from the release point and not from the cell's centre, so with two targets next to
  // the knight the player chooses by where it is let go.
  Cell* best = engine::NearestOf(CurrentCell->Neighbers, m_LastUpPos, [](Cell* c) {
    return c && c->CellFile.GridType == CELL_GRID_TYPE::OCCUPIED && c->CellFile.GridItem != CELL_ITEM::PLAYER;
  });
  if (best) CheckForWorking(best);
  // No wake is needed here: leaving WORKING goes through SetHeroState, which wakes the step
  // itself.
  if (m_HeroState == HERO_STATE::WORKING) return;
  if (enemy || train || gate || crystal) return WakePhysics();
  // Whether a mill or the gate can be worked depends on more than the cells: looked at every step.
  if (best && (best->CellFile.GridItem == CELL_ITEM::TRAIN || best->CellFile.GridItem == CELL_ITEM::GATE))
    return WakePhysics();
  SleepUntilSomethingChanges();
}

// Needs a CurrentCell, which OnPhysicsStep has checked. The raised stamp makes watches left on
// earlier neighbours worthless, since OnWatchedCellChanged ignores any other number. The copies of
// cell, target and release point let the next step see whether one of them has changed.
void Hero::SleepUntilSomethingChanges() {
  m_SearchDue = false;
  ++m_WatchStamp;
  m_SearchedCell = CurrentCell;
  m_SearchedAttack = AttackCell;
  m_SearchedFrom = m_LastUpPos;
  for (Cell* n : CurrentCell->Neighbers)
    if (n) n->Watch(*this, *this, m_WatchStamp);
}

// ---------------------------------------------------------------- work

// The nearest occupied neighbour that is not a knight, measured from where the knight was dropped.
void Hero::CheckForWorking() {
  if (!CurrentCell) return;
  // A knight that works or still refers to a target keeps it; changing target takes
  // RemoveOtherStuf first.
  if (m_HeroState == HERO_STATE::WORKING || enemy || train || gate || crystal) return;
  Cell* best = engine::NearestOf(CurrentCell->Neighbers, m_LastUpPos, [](Cell* c) {
    return c && c->CellFile.GridType == CELL_GRID_TYPE::OCCUPIED && c->CellFile.GridItem != CELL_ITEM::PLAYER;
  });
  if (best) CheckForWorking(best);
}

// Work on a neighbouring cell: each kind of target has its own search; a cell with nothing to work
// on leaves the knight idle.
void Hero::CheckForWorking(Cell* cell) {
  if (!cell || !IsNeighbour(CurrentCell, cell)) return;
  // AttackCell is one of the values the sleeping search compares, so a change has to wake the
  // step.
  if (AttackCell != cell) WakePhysics();
  AttackCell = cell;
  bool working = false;
  switch (cell->CellFile.GridItem) {
    case CELL_ITEM::ENEMY: working = WorkOnEgg(cell); break;
    case CELL_ITEM::TRAIN: WorkOnMill(); return;   // a mill's cell stays the target even with no mill to work
    case CELL_ITEM::GATE: WorkOnGate(); return;
    case CELL_ITEM::CRYSTEL: working = WorkOnCrystal(cell); break;
    default: break;
  }
  if (working) return;
  // Takes back the target set above, because the cell held nothing to work on, for example an
  // ENEMY record with no egg under its node.
  AttackCell = nullptr;
  SetHeroState(HERO_STATE::IDLE);
}

bool Hero::WorkOnEgg(Cell* cell) {
  Enemy* e = UnitOn<Enemy>(cell);
  if (!e) return false;
  enemy = e;
  // Listing and the WORKING state belong together: LastWorker throws out a listed knight that is
  // not working as soon as it meets it.
  e->AddHero(this);
  SetHeroState(HERO_STATE::WORKING);
  glm::vec3 d = e->transform().position() - transform().position();
  d.y = 0;
  // Knight and egg get the same flat rotation. If one stands exactly above the other, both keep
  // the one they have.
  if (glm::dot(d, d) > 1e-12f) {
    const glm::quat look = engine::LookRotation(d);
    transform().setRotation(look);
    e->transform().setRotation(look);
  }
  return true;
}

// The nearest mill among those listed before the first completed one; a completed mill on the way
// idles the knight first.
void Hero::WorkOnMill() {
  std::vector<MillTarget*> mills = world().FindObjectsOfType<MillTarget>();
  if (mills.empty()) return;
  const glm::vec3 here = transform().position();
  auto completed = std::find_if(mills.begin(), mills.end(), [](MillTarget* t) { return t->TrainState == COMPLETED; });
  if (completed != mills.end()) SetHeroState(HERO_STATE::IDLE);
  // With an open, a completed and another open mill in the list, only the first is considered;
  // with none completed, all of them are.
  const std::vector<MillTarget*> before(mills.begin(), completed);
  if (MillTarget* nearest = engine::NearestOf(before, here, [](MillTarget*) { return true; })) train = nearest;
  // With no candidate, a mill the knight already refers to is used again.
  MillTarget* t = train.get();
  if (!t) return;
  t->AddHero(this);
  SetHeroState(HERO_STATE::WORKING);
  if (GridHelper::instance)
    if (Cell* millCell = GridHelper::instance->FindNearestCell(here, CELL_ITEM::TRAIN)) FaceFlat(millCell->Position);
}

void Hero::WorkOnGate() {
  // Searches the whole scene, not only the given cell; the neighbour test in CheckForWorking has
  // already made sure that a gate cell is next to the knight.
  Monster* best = engine::NearestOf(world().FindObjectsOfType<Monster>(), transform().position(),
                                    [](Monster*) { return true; });
  if (!best) return;
  gate = best;
  best->AddHero(this);
  SetHeroState(HERO_STATE::WORKING);
  FaceFlat(best->transform().position());
}

bool Hero::WorkOnCrystal(Cell* cell) {
  Crystal* c = UnitOn<Crystal>(cell);
  if (!c) return false;
  crystal = c;
  c->AddHero(this);
  SetHeroState(HERO_STATE::WORKING);
  FaceFlat(c->transform().position());
  return true;
}

// ---------------------------------------------------------------- movement

void Hero::MoveToPosition(glm::vec3 position, int index) {
  // Places the knight at once and hangs it under the cell's node, where OccupantOf looks for it.
  // CurrentCell and the claim on the cell are left to the caller.
  transform().setPosition(position);
  if (engine::Transform* node = CellNode(index)) transform().setParent(node, true);
  PlaceIndicator();
}

void Hero::RunToPosition(glm::vec3 position, int index, float Distance) {
  // Kept to undo the turn into the running direction on arrival.
  const glm::quat rotation = transform().rotation();
  if (m_Collider) m_Collider->setEnabled(false);
  FollowIndicator();
  // OccupantOf passes over the knight while this is set, so nobody can swap or merge with it on
  // the way.
  m_Running = true;
  FaceFlat(position);
  m_RunTween = engine::tween::Move(transform(), position, Distance / kRunSpeed).OnComplete([this, rotation, index] {
    m_Running = false;
    SetHeroState(HERO_STATE::IDLE);
    transform().setRotation(rotation);
    EnableCollider();
    isFollowIndicator = false;
    if (engine::Transform* node = CellNode(index)) transform().setParent(node, true);
    PlaceIndicator();
    // Comes last, because the IDLE state and the restored rotation above would otherwise undo the
    // working state and the turn towards the target.
    if (Cell* job = m_PendingWork) {
      m_PendingWork = nullptr;
      CheckForWorking(job);
    }
  });
}

// Plain movement: 10 units take 2 seconds. Cell, parent, collider and state are not touched.
void Hero::MoveTransform(glm::vec3 target) {
  engine::tween::Move(transform(), target, glm::distance(target, transform().position()) / kMoveSpeed);
}

// Goes by where the knight is now and leaves the CurrentCell field alone, so the two can differ
// while it is carried or running.
Cell* Hero::GetCurrentCell() {
  return GridHelper::instance ? GridHelper::instance->FindNearestCell(transform().position(), true) : nullptr;
}
