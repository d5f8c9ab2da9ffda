#pragma once
// The managers a world holds: one published component per kind (the board service, the wallet, the
// HUD, the game manager, the run's ads and analytics), looked up by kind. The world owns it, so a
// world gone takes its managers with it and two worlds in one process each keep their own. Entries
// are weak: a manager destroyed without its callbacks (a world torn down without Quit) reads empty.
//
// `Registered<T>` is the thin accessor a manager's `instance` name is: it reads the registry of the
// world that runs now (World::Active(): the last one built, launched, stepped or quit), for code that
// has no world at hand. Code that has one asks it: world().Get<T>().
#include <typeindex>
#include <unordered_map>

#include "engine/Object.h"

namespace engine {

class Component;

class Registry {
 public:
  template <class T>
  T* Get() const {
    auto it = entries_.find(typeid(T));
    return it == entries_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  template <class T>
  void Register(T* manager) {
    entries_[typeid(T)] = Ref<Component>(manager);
  }
  // Lets go of `manager` if it is the one published for its kind.
  template <class T>
  void Release(const T* manager) {
    auto it = entries_.find(typeid(T));
    if (it != entries_.end() && it->second.get() == manager) entries_.erase(it);
  }
  void Clear() { entries_.clear(); }

 private:
  std::unordered_map<std::type_index, Ref<Component>> entries_;
};

}  // namespace engine
