#pragma once
// The knight: press / drag / release with its four outcomes (home, swap, merge, nearest free cell),
// its power and visual variant, its screen power indicator, and the search for work next to its cell.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "board/Cell.h"
#include "board/GameTypes.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Tween.h"
#include "engine/World.h"

class Enemy;
class Crystal;
class Monster;
class MillTarget;
namespace engine {
class Animator;
class Camera;
class Collider;
class GameObject;
}  // namespace engine

class Hero : public engine::Component, public CellWatcher {
 public:
  // A frame call only while the badge follows the knight; the after-frame pose reset only when
  // something moved the visual (its transform wakes the knight, see WatchVisual); a physics step
  // only while it may find work (see OnPhysicsStep).
  Hero() {
    FrameOnDemand();
    AfterFrameOnDemand();
    PhysicsOnDemand();
  }

  // ---- state the others read (driver, targets, offline progress) ----
  HERO_STATE HeroState() const { return m_HeroState; }
  Cell* CurrentCell = nullptr;  // the cell it stands on (or last stood on while held)
  int32_t HeroPower = 0;        // 0 until first set, at least 1 afterwards

 private:
  // Beside the power: every worked target reads both of every knight listed on it, every frame.
  HERO_STATE m_HeroState = HERO_STATE::IDLE;

 public:
  bool isFollowIndicator = false;  // set it with FollowIndicator(), which wakes the frame call
  engine::Ref<Enemy> enemy;     // at most one target reference is set at a time
  engine::Ref<Crystal> crystal;
  engine::Ref<Monster> gate;
  engine::Ref<MillTarget> train;
  Cell* AttackCell = nullptr;   // cell of the current target; kept when the knight leaves it
  engine::GameObject* OutLine = nullptr;  // lit while an equal-power knight is held

  // ---- editor-set (the prefab builder fills these) ----
  engine::Collider* m_Collider = nullptr;              // receives presses; off while running/cheering/held
  engine::PrefabRef PS_Merge;                          // merge burst, destroyed after 2.5 s
  // The visual variants in ascending power order, one list for every knight of the template. Only
  // the variant of the knight's power stands under it (m_Visual, number m_VisualIndex from 0): a
  // power change builds the new one and drops the old. The template's choice (the first) is built
  // when the knight first shows a power or a state, so a restored knight builds only its own.
  std::shared_ptr<const std::vector<engine::PrefabRef>> m_PlayersVisuals;
  engine::GameObject* m_Visual = nullptr;
  int m_VisualIndex = -1;

  // ---- operations ----
  void SetHeroState(HERO_STATE state);
  void ChangeVisuals();
  // Takes over the power indicator (its child 1 carries the power Text) and shows the power.
  void UpdatePlayerHealth(engine::GameObject* indicator, bool isPowerIncrease);
  // The knight has arrived on CurrentCell: IDLE, pickable, cell recorded as its own. The spawner calls
  // it for restored knights and on arrival of bought ones. (Not the engine's start hook.)
  void StartOnCell();
  void EnableCollider();
  void FollowIndicator();  // the badge follows the knight on screen every frame from now on
  void PutBackIfHeld();  // the pause / quit put-back, for a scene reload too
  void SwipePlayer(Hero* OtherPlayer);
  void MergeTwoPlayer(Hero* OtherPlayer);
  void RemoveOtherStuf();  // leave any target; IDLE
  void DestroySelf();
  void LookAtY(glm::vec3 point);

  // Work (choice of target cell and registration).
  void CheckForWorking();
  void CheckForWorking(Cell* cell);
  void MoveToPosition(glm::vec3 position, int index);
  void RunToPosition(glm::vec3 position, int index, float Distance);
  void MoveTransform(glm::vec3 target);
  Cell* GetCurrentCell();

  // The knight that really stands on `cell`: its record says PLAYER and a knight under the cell's node
  // has that cell as its own and is not running there. A dying egg's object or a knight still running
  // away after a swap is not it. nullptr when there is none.
  static Hero* OccupantOf(Cell* cell);

  // ---- readable state ----
  bool IsHeld() const { return m_Held; }
  bool IsRunning() const { return m_Running; }
  engine::GameObject* CurrentIndicator() const { return m_CurrentIndicator.get(); }
  engine::Animator* animator() const { return m_Animator; }
  glm::vec3 LastUpPos() const { return m_LastUpPos; }
  glm::vec3 Offset() const { return m_Offset; }

  // ---- engine entry points ----
  void OnCreate() override;
  void OnEnabled() override;
  void OnPointerDown() override;
  void OnPointerUp() override;
  void OnPhysicsStep() override;
  void OnFrame() override;
  void OnAfterFrame() override;
  void OnPause(bool paused) override;
  void OnQuit() override;
  void OnDestroyed() override;
  void OnWatchedCellChanged(uint32_t stamp) override {
    if (stamp != m_WatchStamp) return;
    m_SearchDue = true;
    WakePhysics();
  }
  bool Watches(uint32_t stamp) const override { return stamp == m_WatchStamp; }

 private:
  void OnStart() override {}  // the engine's start hook does nothing here; see StartOnCell
  // The target search, one per kind of target; true when the knight took the work.
  bool WorkOnEgg(Cell* cell);
  void WorkOnMill();
  void WorkOnGate();
  bool WorkOnCrystal(Cell* cell);
  void PutBackOnOwnCell();    // a held knight returns home and its cell is saved (pause / quit)
  void PlaceIndicator();
  void WatchVisual();  // the shown visual's transform wakes the after-frame reset when it moves
  void BuildVisual(int index);  // variant `index` in place of the one built (none when it fails)
  void EnsureVisual();          // the chosen variant, if it is still to be built
  Cell* FindNearestFreeCell(glm::vec3 point);
  // After a search that found nothing: no search again until one of its neighbours' content, its
  // cell, its release point, its target cell or its state changes (a search then would find
  // nothing again and change nothing).
  void SleepUntilSomethingChanges();
  void FaceFlat(glm::vec3 point);
  engine::Camera* Camera();
  static std::string NameForPower(int32_t power);

  bool isSelect = false;
  bool m_Held = false;     // between press and release (or the pause/quit put-back)
  bool m_Running = false;  // between RunToPosition and its arrival
  engine::Animator* m_Animator = nullptr;
  engine::Camera* m_Camera = nullptr;
  engine::Ref<engine::GameObject> m_CurrentIndicator;
  glm::vec3 m_Offset{0};
  glm::vec3 m_LastUpPos{0};
  engine::Tween m_RunTween;
  engine::DelayedCall m_HandOver;
  Cell* m_PendingWork = nullptr;  // a swap's job that arrived before the knight did
  // The work search's sleep (see SleepUntilSomethingChanges): what it saw when it went to sleep.
  bool m_SearchDue = true;
  uint32_t m_WatchStamp = 0;
  Cell* m_SearchedCell = nullptr;
  Cell* m_SearchedAttack = nullptr;
  glm::vec3 m_SearchedFrom{0};
};
