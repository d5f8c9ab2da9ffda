/*
 * Gives the egg's animator a random Offset at start; without an animator nothing happens.
 */
#include "units/Egg_anim.h"

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/World.h"

void Egg_anim::OnStart() {
  if (auto* animator = gameObject().GetComponent<engine::Animator>())
    animator->SetFloat("Offset", world().random().Range(0.0f, 1.0f));
}
