#pragma once
// Whether this build may start threads of its own (the browser's build runs on one), and work
// that nothing waits for but a later step, set aside on a thread of its own.
#include <functional>
#include <thread>

namespace engine {
// The build says so (the web build sets CELLKEEP_ONE_THREAD); the engine does not ask the platform.
#ifdef CELLKEEP_ONE_THREAD
inline constexpr bool kThreadsAvailable = false;
#else
inline constexpr bool kThreadsAvailable = true;
#endif

// One job at a time on a thread of its own; a new job, Wait and the destructor wait for the one
// before. Where there are no threads the job runs at once.
class AsideThread {
 public:
  AsideThread() = default;
  AsideThread(const AsideThread&) = delete;
  AsideThread& operator=(const AsideThread&) = delete;
  ~AsideThread() { Wait(); }
  void Hand(std::function<void()> job) {
    if constexpr (!kThreadsAvailable) {
      job();
    } else {
      Wait();
      thread_ = std::thread(std::move(job));
    }
  }
  void Wait() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};
}  // namespace engine
