#include "economy/Train.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "board/Cell.h"
#include "board/GameManager.h"
#include "board/GridHelper.h"
#include "economy/CollectionManager.h"
#include "economy/TrainIndicator.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Particles.h"
#include "engine/Physics.h"
#include "engine/UI.h"
#include "board/GameSignals.h"
#include "units/Hero.h"

namespace {
// START, or WIN for a level that loads won.
bool BoardLoaded() { return GameManager::instance && GameManager::instance->GameState != GAME_STATE::NONE; }

glm::vec3 ScreenPoint(engine::World& world, engine::Transform* anchor, engine::Transform& fallback) {
  const glm::vec3 p = anchor ? anchor->position() : fallback.position();
  engine::Camera* cam = world.mainCamera();
  return cam ? cam->WorldToScreenPoint(p) : glm::vec3(0.0f);
}

bool IsMillCandidate(const Cell* c) {
  return c->CellFile.GridItem == CELL_ITEM::TRAIN || c->CellFile.GridType == CELL_GRID_TYPE::TRAIN_WORK;
}
}  // namespace

std::vector<int> Train::CellIndices() const {
  std::vector<int> out;
  for (const Cell* c : TrainCells) out.push_back(c->Index);
  return out;
}

void Train::OnStart() {
  TrainState = PROGRESS;
  if (!TrainIndicatorParent) TrainIndicatorParent = world().Find("Canvas/EnemyIndicators");
  FindTrainCells();
  if (TrainCells.empty()) {
    world().log().Log("Train: " + gameObject().name() + " stands over no mill cell");
    return;
  }
  CurrentCell = TrainCells[TrainCells.size() / 2];
  // The centre record is read once the board has loaded the stored records.
  if (BoardLoaded())
    FinishStart();
  else
    StartRoutine(StartWhenBoardLoaded());
  IndicatorHandler::OnStart();
}

engine::Routine Train::StartWhenBoardLoaded() {
  co_await engine::WaitUntil([] { return BoardLoaded(); });
  FinishStart();
}

void Train::FinishStart() {
  if (CircleIndicator) {
    engine::GameObject* ring = world().Instantiate(
        CircleIndicator, ScreenPoint(world(), m_IndicatorPos, transform()), glm::quat(1, 0, 0, 0),
        TrainIndicatorParent ? &TrainIndicatorParent->transform() : nullptr);
    SetCurrentIndicator(ring, 1);
  }
  if (DefendPower <= 0) DefendPower = 1;
  m_Started = true;
  const CellDataFile& r = CurrentCell->CellFile;
  const bool recorded = r.EnemyHelth != 0.0f;
  if (recorded && r.GridType != CELL_GRID_TYPE::OCCUPIED) {
    Complete();
    return;
  }
  if (LockMill) LockMill->SetActive(true);
  if (UnlockMill) UnlockMill->SetActive(false);
  if (recorded) {
    SetHelth(r.EnemyHelth);
    // Work already complete when the game last ran: the level load has turned the TRAIN_WORK
    // cells back into OCCUPIED, so the record alone tells. Come back unlocked.
    if (CurrentHelth < 0) Complete();
  }
}

// The mill's cells are the candidate cells (item TRAIN, or type TRAIN_WORK) under its locked
// box, in board order, as the level format defines them. The board's ray probe is not used: it
// casts from every candidate cell and, on a board with several mills, reports the cells of all.
void Train::FindTrainCells() {
  TrainCells.clear();
  if (!GridHelper::instance) return;
  const glm::vec3 centre = LockMill ? LockMill->transform().position() : transform().position();
  const glm::vec3 scale = LockMill ? LockMill->transform().lossyScale() : glm::vec3(1.0f);
  const glm::vec3 half = 0.5f * LockBoxSize * glm::abs(scale);
  for (Cell* c : GridHelper::instance->m_Cells)
    if (c && IsMillCandidate(c) && std::abs(c->Position.x - centre.x) <= half.x + 1e-4f &&
        std::abs(c->Position.z - centre.z) <= half.z + 1e-4f)
      TrainCells.push_back(c);
}

void Train::OnFrame() {
  if (!m_Started || TrainState != PROGRESS || m_Completing) return;
  if (heros.empty()) {
    if (DustPS) DustPS->Stop();
    return;
  }
  if (DustPS && !DustPS->IsPlaying()) DustPS->Play();
  if (Hero* h = LastWorker()) {
    world().audio().Play(engine::Sound::Work);
    SetHelth(world().deltaTime() * (2.0f * static_cast<float>(h->HeroPower)) / static_cast<float>(DefendPower));
  }
}

void Train::SetHelth(float amount) {
  if (m_Completing) return;
  if (CurrentHelth >= 0) {
    IndicatorHandler::SetHelth(amount);
    return;
  }
  world().audio().Play(engine::Sound::MillUnlock);  // worked free now (a restored mill completes silently)
  Complete();
}

void Train::Complete() {
  if (m_Completing) return;
  m_Completing = true;
  if (DustPS) world().Destroy(&DustPS->gameObject());
  DustPS = nullptr;
  if (engine::GameObject* ring = IndicatorObject()) world().Destroy(ring);
  TrainState = COMPLETED;
  ActiveTrains();
}

void Train::ActiveTrains() {
  for (auto& ref : heros)
    if (Hero* h = ref.get()) {
      h->train = {};
      h->SetHeroState(HERO_STATE::IDLE);
    }
  heros.clear();
  if (LockMill) LockMill->SetActive(false);
  if (UnlockMill) UnlockMill->SetActive(true);
  if (TrainIndicator) {
    engine::GameObject* panel = world().Instantiate(
        TrainIndicator, ScreenPoint(world(), m_IndicatorPos, transform()), glm::quat(1, 0, 0, 0),
        TrainIndicatorParent ? &TrainIndicatorParent->transform() : nullptr);
    if (panel) {
      panel->setName("Mill" + std::to_string(MillIndex));
      if (auto* ti = panel->GetComponent<::TrainIndicator>()) {
        ti->MillIndex = MillIndex;
        ti->CellIndices = CellIndices();
        world().registry().Shared<GameSignals>().MillPanelOpened.Raise(ti);
        ti->RefreshUpgradeButton();
      }
    }
  }
  for (Cell* c : TrainCells) c->SetTag(CELL_GRID_TYPE::TRAIN_WORK);
  gameObject().RemoveComponent(this);
}
