#pragma once
// A mill as a work target: locked until knights have worked it off, then it swaps to its working
// model, marks its cells TRAIN_WORK and puts its production panel (TrainIndicator) on the HUD.
// The work done lives in the centre cell's record (EnemyHelth), so it survives a restart; a mill
// whose stored work is already complete comes back unlocked.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "board/GameTypes.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/World.h"
#include "units/MillTarget.h"

class Cell;
class TrainIndicator;
namespace engine {
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace engine

class Train : public MillTarget {
 public:

  // ---- editor-set ----
  engine::PrefabRef TrainIndicator;               // the production panel template
  engine::GameObject* TrainIndicatorParent = nullptr;  // "Canvas/EnemyIndicators", found at start
  engine::PrefabRef CircleIndicator;              // the work ring template
  engine::GameObject* LockMill = nullptr;         // locked model; its box marks the mill's cells
  engine::GameObject* UnlockMill = nullptr;       // working model
  engine::ParticleSystem* DustPS = nullptr;       // dust while knights work
  engine::Transform* m_IndicatorPos = nullptr;    // anchor of ring and panel
  glm::vec3 LockBoxSize{1.0f};                    // the locked model's box (w, h, d)
  int MillIndex = 0;                              // the mill's index in the level; names the panel "Mill<k>"

  std::vector<Cell*> TrainCells;  // in board order

  void OnStart() override;  // the start hook
  void SetHelth(float amount) override;
  void FindTrainCells();  // the TRAIN / TRAIN_WORK cells under the locked box, in board order
  void ActiveTrains();
  void OnFrame() override;  // work

  // Driver view while locked.
  std::vector<int> CellIndices() const;

 private:
  engine::Routine StartWhenBoardLoaded();
  void FinishStart();
  void Complete();  // dust and ring go, COMPLETED, unlock
  bool m_Started = false;
  bool m_Completing = false;
};
