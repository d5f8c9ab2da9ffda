#pragma once
// The managers a world holds: one published component per kind (the board service, the wallet, the
// HUD, the game manager, the run's ads and analytics), looked up by kind. The world owns it, so a
// world gone takes its managers with it and two worlds in one process each keep their own. Entries
// are weak: a manager destroyed without its callbacks (a world torn down without Quit) reads empty.
//
// A manager may also be published under an interface it implements (RegisterAs), so a folder below
// it can reach it without knowing it. Besides the managers the world holds plain shared objects: the
// ones a scene piece provides (Provide/Provided, e.g. the board's view of the units above it) and the
// ones made on first ask (Shared<T>(): the game's signals, there for whoever is created first).
//
// `Registered<T>` is the thin accessor a manager's `instance` name is: it reads the registry of the
// world that runs now (World::Active(): the last one built, launched, stepped or quit), for code that
// has no world at hand. Code that has one asks it: world().Get<T>().
#include <memory>
#include <unordered_map>

#include "engine/Object.h"

namespace engine {

class Component;

class Registry {
 public:
  template <class T>
  T* Get() const {
    auto it = entries_.find(Tag<T>());
    return it == entries_.end() || !it->second.owner ? nullptr : static_cast<T*>(it->second.view);
  }
  template <class T>
  void Register(T* manager) {
    RegisterAs<T>(manager, manager);
  }
  // Publishes `manager` under the interface I it implements: Get<I>() finds it while it lives.
  template <class I>
  void RegisterAs(Component* manager, I* view) {
    entries_[Tag<I>()] = Entry{Ref<Component>(manager), view};
  }
  // Lets go of `manager` if it is the one published for its kind.
  template <class T>
  void Release(const T* manager) {
    ReleaseAs<T>(manager);
  }
  template <class I>
  void ReleaseAs(const I* view) {
    auto it = entries_.find(Tag<I>());
    if (it != entries_.end() && it->second.view == static_cast<const void*>(view)) entries_.erase(it);
  }

  // A plain object under kind I, kept while the world lives or until provided anew.
  template <class I>
  void Provide(std::shared_ptr<I> object) {
    provided_[Tag<I>()] = std::move(object);
  }
  template <class I>
  I* Provided() const {
    auto it = provided_.find(Tag<I>());
    return it == provided_.end() ? nullptr : static_cast<I*>(it->second.get());
  }
  // The world's one T, made on the first ask.
  template <class T>
  T& Shared() {
    std::shared_ptr<void>& slot = shared_[Tag<T>()];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }
  void Clear() { entries_.clear(); }

 private:
  // A kind's key: the address of a variable of its own (one per kind in the program). Knights and
  // targets ask for managers every physics step: hashing a pointer, not the kind's name.
  template <class T>
  static const void* Tag() {
    static const char tag = 0;
    return &tag;
  }
  struct Entry {
    Ref<Component> owner;
    void* view = nullptr;
  };
  std::unordered_map<const void*, Entry> entries_;
  std::unordered_map<const void*, std::shared_ptr<void>> provided_;
  std::unordered_map<const void*, std::shared_ptr<void>> shared_;
};

}  // namespace engine
