#pragma once
// Routines: timed behaviour written as C++20 coroutines and owned by a component.
//
//   Routine Blink() { while (true) { co_await WaitSeconds(0.5f); Toggle(); } }
//   StartRoutine(Blink());
//
// StartRoutine runs the body at once up to its first co_await; the World resumes it later,
// in the phase of the frame that the wait names (see Component.h). A routine ends, with its
// coroutine frame destroyed and never resumed again, when it returns, when it is stopped,
// or when its owner is destroyed, disabled or its object deactivated. An exception that
// escapes a routine is logged and ends that routine only.
//
// `co_await OtherRoutine()` runs the inner routine in place and continues when it returns
// (an exception inside it propagates to the outer one).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind { None, Seconds, NextFrame, PhysicsStep, Until, Child };

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  // What the routine is suspended on. The awaitables fill it in; the World stamps it (due
  // time, frame of suspension) right after the resume that suspended it.
  struct Wait {
    WaitKind kind = WaitKind::None;
    double seconds = 0;            // Seconds: duration, then due time once stamped
    std::function<bool()> until;   // Until / tween waits
    Handle child;                  // Child: the inner routine being run
    bool stamped = false;
    uint64_t frame = 0;            // frame count when it suspended
    bool inRoutinePhase = false;   // suspended while the routine phase was running
    uint64_t physicsPhase = 0;     // physics resume phases completed when it suspended
  };

  struct promise_type {
    Wait wait;
    std::coroutine_handle<> parent;   // set while this routine runs inside another
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept {
        auto p = h.promise().parent;
        return p ? p : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  bool valid() const { return static_cast<bool>(h_); }
  Handle handle() const { return h_; }
  Handle release() { return std::exchange(h_, {}); }
  void reset() {
    if (h_) h_.destroy();
    h_ = {};
  }

 private:
  Handle h_;
};

// co_await of a routine inside a routine: runs it in place.
struct ChildAwaiter {
  Routine child;
  bool await_ready() const noexcept { return !child.valid(); }
  std::coroutine_handle<> await_suspend(Routine::Handle parent) noexcept {
    auto& w = parent.promise().wait;
    w = Routine::Wait{};
    w.kind = WaitKind::Child;
    w.child = child.handle();
    child.handle().promise().parent = parent;
    return child.handle();  // run the child now; it comes back here when it finishes
  }
  void await_resume() {
    if (child.valid() && child.handle().promise().error)
      std::rethrow_exception(child.handle().promise().error);
  }
};

inline ChildAwaiter operator co_await(Routine&& r) { return ChildAwaiter{std::move(r)}; }

namespace detail {
// Base of the awaitables: records the wait in the routine's promise and suspends.
struct WaitAwaiter {
  Routine::Wait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Game time: resumes in the routine phase of the first frame at which the time has passed.
struct WaitSeconds : detail::WaitAwaiter {
  explicit WaitSeconds(float seconds) {
    wait.kind = WaitKind::Seconds;
    wait.seconds = seconds;
  }
};

// Resumes in the routine phase of the next frame.
struct NextFrame : detail::WaitAwaiter {
  NextFrame() { wait.kind = WaitKind::NextFrame; }
};

// Resumes right after the next physics step (after every component's OnPhysicsStep).
struct NextPhysicsStep : detail::WaitAwaiter {
  NextPhysicsStep() { wait.kind = WaitKind::PhysicsStep; }
};

// The condition is tested once per frame, in the routine phase.
struct WaitUntil : detail::WaitAwaiter {
  explicit WaitUntil(std::function<bool()> condition) {
    wait.kind = WaitKind::Until;
    wait.until = std::move(condition);
  }
};

// Until the tween is complete or killed (tested once per frame, like WaitUntil). Works with
// anything that has IsActive(), so this header does not need Tween.h.
struct WaitForTween : detail::WaitAwaiter {
  template <class TweenT>
  explicit WaitForTween(TweenT t) {
    wait.kind = WaitKind::Until;
    wait.until = [t]() { return !t.IsActive(); };
  }
};

// Handle of a started routine; empty when it could not start or already ended at once.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

}  // namespace engine
