#pragma once
// Component: the base of every behaviour. Override the callbacks you need.
//
// Order of one World::Step(dt):
//   1. Input is as the backend left it; time, frameCount and the clock advance by dt.
//   2. OnStart, in scene order, for every component not started yet whose object is active
//      and which is enabled.
//   3. Physics: the accumulator gains dt; while it holds a whole step of 0.02 s (at most 10
//      steps a frame, whole steps beyond that are dropped): OnPhysicsStep for all, then the
//      routines waiting on NextPhysicsStep, then trigger checks. deltaTime() reads 0.02 here.
//   4. Pointer: a press over a usable UI button belongs to the UI (a release over the same
//      button clicks it); otherwise a ray through the main camera sends OnPointerDown to the
//      components of the object hit, and the release sends OnPointerUp to that object.
//   5. OnFrame for all.
//   6. Routines: due WaitSeconds, NextFrame ones suspended in an earlier frame, WaitUntil and
//      WaitForTween whose condition now holds (tested once per frame).
//   7. Tweens and delayed calls.
//   8. OnAfterFrame for all.
//   9. End of frame: due delayed destroys and queued destroys, component removals, a pending
//      scene load, then the preferences' EndFrame.
// "For all" means every started, enabled component of an active object, in scene order
// (depth-first over roots in creation order, children in sibling order). Components added
// during a frame are started in the next one.
//
// Creation: a component added to an object outside a scene build or a template instance
// gets OnCreate at once, then OnEnabled if its object is active. Inside a scene build or
// Instantiate, OnCreate is held until the whole tree exists (so the builder can set fields
// first); then every new component gets OnCreate, then OnEnabled where active.
// OnEnabled/OnDisabled always come in pairs.
//
// Destruction (end of frame, after a delay, or DestroyImmediate): the subtree is torn down
// children first; each object's components get OnDisabled (if they had OnEnabled), then
// OnDestroyed, in component order (siblings can still be found with GetComponent while it
// runs). Their routines end and every Ref to them reads empty.
#include <cstdint>
#include <memory>

#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {

class GameObject;
class Transform;
class World;

class Component {
 public:
  Component();
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *go_; }
  bool attached() const { return go_ != nullptr; }
  Transform& transform() const;
  World& world() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool);
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }
  bool destroyed() const { return !life_->alive || removing_; }

  virtual void OnCreate() {}
  virtual void OnEnabled() {}
  virtual void OnStart() {}
  virtual void OnPhysicsStep() {}
  virtual void OnTriggerEnter(Component& /*otherCollider*/) {}
  virtual void OnPointerDown() {}
  virtual void OnPointerUp() {}
  virtual void OnFrame() {}
  // On a schedule set with RunEvery: called in the frame phase, at the component's place in it,
  // once the frame times summed since the last call (counted as an OnFrame would count them)
  // exceed the interval. The World keeps the count, so a component that waits costs no call.
  virtual void OnInterval() {}
  virtual void OnAfterFrame() {}
  virtual void OnDisabled() {}
  virtual void OnDestroyed() {}
  virtual void OnPause(bool /*paused*/) {}
  virtual void OnQuit() {}

  // Refused (logged, empty handle) when the component is not active and enabled.
  RoutineHandle StartRoutine(Routine r);
  void StopRoutine(RoutineHandle);
  void StopAllRoutines();
  bool IsRoutineRunning(RoutineHandle) const;

  float deltaTime() const { return *dt_; }  // world().deltaTime()

  // For components whose OnAfterFrame is on demand (AfterFrameOnDemand): this frame's
  // after-frame phase calls it when its place is still to come, else the next frame's.
  void WakeAfterFrame();
  // For components whose OnFrame is on demand (FrameOnDemand): the same for the frame phase.
  // Does nothing for a component whose OnFrame runs every frame.
  void WakeFrame();
  // For components whose OnPhysicsStep is on demand (PhysicsOnDemand): the same for a physics
  // step (this step's pass when its place is still to come, else the next step's).
  void WakePhysics();

  const Life& life() const { return life_; }

 protected:
  // Before the component starts: OnInterval every `seconds` instead of counting in OnFrame.
  void RunEvery(float seconds) { intervalSeconds_ = seconds; }
  // In the constructor: OnAfterFrame runs only in frames it was woken for (WakeAfterFrame).
  void AfterFrameOnDemand() { demandHooks_ |= 2; }
  // In the constructor: OnFrame runs only in frames it was woken for (WakeFrame); a component
  // with work in the next frame too wakes itself again from its OnFrame.
  void FrameOnDemand() { demandHooks_ |= 1; }
  // In the constructor: OnPhysicsStep runs only in steps it was woken for (WakePhysics); switching
  // on wakes it once.
  void PhysicsOnDemand() { demandHooks_ |= 4; }

 private:
  friend class GameObject;
  friend class World;

  GameObject* go_ = nullptr;
  const float* dt_ = &kNoTime;  // the World's frame time, read often
  static constexpr float kNoTime = 0;
  Life life_;
  // Flags as bits: a board holds over a hundred thousand components, and these bytes decide
  // whether the whole fits a smaller block.
  bool enabled_ : 1 = true;
  bool created_ : 1 = false;   // OnCreate delivered
  bool live_ : 1 = false;      // OnEnabled delivered and not yet matched by OnDisabled
  bool started_ : 1 = false;
  bool removing_ : 1 = false;  // RemoveComponent queued or being destroyed
  // Which of the per-frame hooks the concrete class overrides (bits of World::Hook); the loop
  // calls only those. Set by GameObject::AddComponent; all set for components made otherwise.
  uint8_t hooks_ = 0xFF;
  // Which of OnDisabled / OnDestroyed / OnQuit / OnPause the class overrides: teardown, quit and
  // pause call only those (the state changes around them happen for every component).
  static constexpr uint8_t kCallsOnDisabled = 1, kCallsOnDestroyed = 2, kCallsOnQuit = 4, kCallsOnPause = 8;
  uint8_t calls_ = 0xFF;
  uint8_t demandHooks_ = 0;  // hooks called only when woken (1: OnFrame, 2: OnAfterFrame, 4: OnPhysicsStep)
  uint8_t woken_ = 0;        // woken for a later pass of those hooks
  float intervalSeconds_ = 0;
  float intervalCounter_ = 0;   // the count while out of its group (not active and enabled)
  int32_t intervalGroup_ = -1;  // the World's group of components counting alike
  uint32_t intervalSlot_ = 0;
  uint32_t listStamp_ = 0;  // grows when it leaves or moves in the World's ordered lists
  uint32_t kindCachesGen_ = 0;        // while this matches the World's memo (its low bits),
  const void* kindCaches_ = nullptr;  // the World's find caches of its kind
  uint64_t snapshotFrom_ = 0;  // the first frame whose snapshot holds it (attached before it began)
};

}  // namespace engine
