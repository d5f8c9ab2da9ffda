#pragma once
// Weak references to objects and components. Every GameObject and Component carries a
// shared ObjectLife token; the World clears `alive` when it destroys the target, so a Ref
// held anywhere reads as empty instead of dangling. Memory is only freed at the end of a
// frame, after the token has been cleared.
#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

struct ObjectLife {
  bool alive = true;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) {  // NOLINT: implicit on purpose, a live pointer converts
    if (p) {
      life_ = p->life();
      p_ = p;
    }
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const { return (life_ && life_->alive) ? p_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  // Same target (two empty refs are equal; a ref to a destroyed target equals an empty one).
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { life_.reset(); p_ = nullptr; }

 private:
  std::shared_ptr<ObjectLife> life_;
  T* p_ = nullptr;
};

}  // namespace engine
