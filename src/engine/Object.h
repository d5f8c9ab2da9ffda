#pragma once
// Weak references to objects and components. Every GameObject and Component carries an
// ObjectLife token shared with every Ref to it; the World clears `alive` when it destroys the
// target, so a Ref held anywhere reads as empty instead of dangling. Memory is only freed at the
// end of a frame, after the token has been cleared.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace engine {

struct ObjectLife {
  bool alive = true;
  std::atomic<uint32_t> holders{1};  // the owner and every Ref; the token is reused at 0
};

// A counted hold on a token (the owner's, or a Ref's). Tokens come from a common store in
// blocks: a big board holds hundreds of thousands, and an allocation of its own for each would
// cost several times the token. Holds may be taken and dropped on any thread.
class Life {
 public:
  Life() = default;
  static Life Make();  // a fresh token, alive, held once
  Life(const Life& o) : p_(o.p_) {
    if (p_) p_->holders.fetch_add(1, std::memory_order_relaxed);
  }
  Life(Life&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  Life& operator=(Life o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~Life() { reset(); }
  void reset() {
    if (p_ && p_->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) Release(p_);
    p_ = nullptr;
  }
  ObjectLife* get() const { return p_; }
  ObjectLife* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  static void Release(ObjectLife*);
  ObjectLife* p_ = nullptr;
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
  Life life_;
  T* p_ = nullptr;
};

}  // namespace engine
