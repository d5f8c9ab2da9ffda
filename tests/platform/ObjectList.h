#pragma once
// The objects a randomised scene test keeps picking from.
#include <algorithm>
#include <vector>

#include "engine/GameObject.h"

namespace platformtest {

// An object destroyed takes everything under it: off the list before the frame frees them.
inline void ForgetWithEverythingUnder(std::vector<engine::GameObject*>& objects, engine::GameObject* gone) {
  objects.erase(std::remove_if(objects.begin(), objects.end(),
                               [&](engine::GameObject* o) {
                                 for (engine::Transform* t = &o->transform(); t; t = t->parent())
                                   if (t == &gone->transform()) return true;
                                 return false;
                               }),
                objects.end());
}

}  // namespace platformtest
