#pragma once
// Base of every work target (egg/monster, crystal, gate monster, mill): health counting down from 100,
// the ring indicator showing the defend power, the target's cell and the knights registered on it.
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

class Cell;
class Hero;
class CircleProgress;
namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class IndicatorHandler : public engine::Component {
 public:
  engine::Ref<CircleProgress> CurrentIndicator;  // set by SetCurrentIndicator; owned by the target
  engine::Transform* HelthIndicatorPos = nullptr;
  int32_t DefendPower = 0;   // the cell record's EnemyPower
  float StartHelth = 100;
  float CurrentHelth = 100;  // may go below 0; death comes at the next damage call
  Cell* CurrentCell = nullptr;
  std::vector<engine::Ref<Hero>> heros;  // registered knights, non-owning

  // The start hook (the engine's start step): empty here, subclasses choose their visuals.
  void OnStart() override {}
  // Targets whose frame call is on demand (eggs, crystals) have one while knights are listed: a
  // knight added wakes it, its OnFrame wakes it again while the list is not empty.
  void OnEnabled() override;
  // Applies iHelth points of damage: ring shown, health and ring fill updated, damage taken written
  // into the record's EnemyHelth (not saved: the cell saves itself). Negative values heal.
  virtual void SetHelth(float iHelth);
  // Takes over the indicator. DefendPower 0 draws 1..3 at random; a stored EnemyPower is kept.
  void SetCurrentIndicator(engine::GameObject* indicator, int32_t DefendPower);
  // A target recreated at level load takes the damage its cell record holds (EnemyHelth), only the
  // part not applied yet. A target already below 0 dies at its next damage call.
  void ApplyStoredDamage();

  // Helpers for the list of workers.
  bool HasHero(const Hero* hero) const;
  void AddHero(Hero* hero);      // once only
  bool RemoveHero(const Hero* hero);
  int WorkerCount() const { return static_cast<int>(heros.size()); }
  // The knight that deals this frame's damage where only one does: the last listed knight still
  // WORKING. Knights listed after it that stopped working are dropped from the list first;
  // *dropped tells whether any were.
  Hero* LastWorker(bool* dropped = nullptr);
  engine::GameObject* IndicatorObject() const;  // the ring's object, or nullptr once gone

 protected:
  // Asks for everything a frame of work reads at once: the knights' entries and the knights, the
  // ring, its image and the cell record. On a big board each of these is a miss, and taken one
  // after another they were most of a worked target's frame. Only hints: nothing is read here
  // that a knight or ring gone since could make wrong.
  void PrefetchWork() const;

 private:
  // Where the ring of the last damage lived, for PrefetchWork only: plain addresses, taken while
  // the ring was alive and never read through.
  const void* ringHint_ = nullptr;
  const void* ringLifeHint_ = nullptr;
  const void* ringImageHint_ = nullptr;
  const void* ringFillHint_ = nullptr;
};
